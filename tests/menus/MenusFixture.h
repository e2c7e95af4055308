// A headless game on the real menu scenes (or the small fixture scenes under
// tests/data/menus), on a store file of its own with the progress a test
// writes before the menu opens.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "levels/LevelId.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"
#include "platform/ui/Ui.h"
#include "progress/GameManager.h"
#include "progress/ProgressStore.h"
#include "tests/GameTestSupport.h"

namespace wf::test {

/// What the store holds when a menu opens.
struct Progress {
  std::vector<std::string> passed;
  std::string current;                   // empty: none stored (the first level)
  std::map<std::string, int> stars;      // best stars by full name
  std::vector<LevelGroup> boughtGroups;  // besides Intro
};

class MenusTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("wf_menus_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    host_.reset();
    ProgressStore::ResetCaches();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  /// A new game on a fresh store holding `p`, at `width` × `height` pixels,
  /// showing `scene` after its first frame. `fixtures` takes the scenes from
  /// tests/data/menus instead of the game's own.
  void Open(const std::string& scene, const Progress& p, int width = 1080, int height = 1920, bool fixtures = false) {
    host_.reset();
    std::filesystem::remove(dir_ / "store.sqlite");
    HeadlessHost::Options o;
    o.contentRoot = fixtures ? WF_TEST_DATA "/menus" : WF_SOURCE_ROOT;
    o.storePath = (dir_ / "store.sqlite").string();
    o.width = width;
    o.height = height;
    host_ = std::make_unique<HeadlessHost>(o);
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
    std::string err;
    ASSERT_TRUE(host_->LoadScene(scene, &err)) << err;
    host_->Step(1);
  }

  HeadlessHost& host() { return *host_; }
  std::string ActiveScene() { return SceneManager::GetActiveScene().path; }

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
    host_->Queue({PointerEvent::Kind::MouseDown, 0, at});
    host_->Step();
    host_->Queue({PointerEvent::Kind::MouseUp, 0, at});
    host_->Step();
  }
  GameObject& Object(const std::string& path) {
    GameObject* found = nullptr;
    for (auto& go : host_->runtime().objects()) {
      std::string full = go->name;
      for (Transform* t = go->transform().parent(); t; t = t->parent()) full = t->gameObject().name + "/" + full;
      if (full == path) found = go.get();
    }
    if (!found) ADD_FAILURE() << "no object " << path;
    static GameObject none("none");
    return found ? *found : none;
  }

private:
  test::QuietGame quiet_;  // before the host: outlives it
  std::unique_ptr<HeadlessHost> host_;
  std::filesystem::path dir_;
};

inline Progress AllIntroPassedWithThreeStars() {
  Progress p;
  p.passed = {"Intro/1", "Intro/2", "Intro/3", "Intro/4"};
  p.current = "Intro/4";
  for (auto& n : p.passed) p.stars[n] = 3;
  return p;
}

}  // namespace wf::test
