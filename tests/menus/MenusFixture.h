// A headless game on the real menu scenes (or the small fixture scenes under
// tests/data/menus), on a store file of its own with the progress a test
// writes before the menu opens.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "levels/LevelId.h"
#include "platform/host/Hosts.h"
#include "platform/ui/Ui.h"
#include "progress/GameManager.h"
#include "progress/ProgressStore.h"
#include "tests/support/GameFixture.h"

namespace wf::test {

/// What the store holds when a menu opens.
struct Progress {
  std::vector<std::string> passed;
  std::string current;                   // empty: none stored (the first level)
  std::map<std::string, int> stars;      // best stars by full name
  std::vector<LevelGroup> boughtGroups;  // besides Intro
};

class MenusTest : public GameTest {
protected:
  /// A new game on a fresh store holding `p`, at `width` × `height` pixels,
  /// showing `scene` after its first frame. `fixtures` takes the scenes from
  /// tests/data/menus instead of the game's own.
  void Open(const std::string& scene, const Progress& p, int width = 1080, int height = 1920, bool fixtures = false) {
    EraseStore();
    HeadlessHost::Options o;
    o.contentRoot = fixtures ? WF_TEST_DATA "/menus" : WF_SOURCE_ROOT;
    o.width = width;
    o.height = height;
    StartGame(o);
    std::vector<LevelId> passed;
    for (auto& n : p.passed) passed.emplace_back(n);
    ProgressStore::SavePassedLevels(passed);
    if (!p.current.empty()) ProgressStore::SaveCurrentLevel(LevelId(p.current));
    for (auto& [n, s] : p.stars) ProgressStore::SaveBestStars(LevelId(n), s);
    if (!p.boughtGroups.empty()) {
      std::vector<LevelGroup> groups{LevelGroup::Intro};
      groups.insert(groups.end(), p.boughtGroups.begin(), p.boughtGroups.end());
      ProgressStore::SavePaidLevelGroups(groups);
    }
    ProgressStore::ResetCaches();
    GameTest::Open(scene);
  }

  template <class T> std::vector<T*> All() { return FindObjectsOfType<T>(true); }

  /// The centre of a UI element in screen pixels.
  static Vector2 Centre(GameObject& go) {
    Vector3 c[4];
    go.GetComponent<RectTransform>()->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  /// A press and a release on the element's centre, one frame each.
  void Tap(GameObject& go) {
    Vector2 at = Centre(go);
    host().Queue({PointerEvent::Kind::MouseDown, 0, at});
    host().Step();
    host().Queue({PointerEvent::Kind::MouseUp, 0, at});
    host().Step();
  }
  GameObject& Object(const std::string& path) {
    GameObject* found = nullptr;
    for (auto& go : host().runtime().objects()) {
      std::string full = go->name;
      for (Transform* t = go->transform().parent(); t; t = t->parent()) full = t->gameObject().name + "/" + full;
      if (full == path) found = go.get();
    }
    if (!found) ADD_FAILURE() << "no object " << path;
    static GameObject none("none");
    return found ? *found : none;
  }
};

inline Progress AllIntroPassedWithThreeStars() {
  Progress p;
  p.passed = {"Intro/1", "Intro/2", "Intro/3", "Intro/4"};
  p.current = "Intro/4";
  for (auto& n : p.passed) p.stars[n] = 3;
  return p;
}

}  // namespace wf::test
