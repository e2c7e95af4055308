// The victory screen: the swap from the HUD, the choice of the next-level
// button, "New best!", the result stars popping, the four ways on and the HUD's restart
// button, played on a small level that places the game's own victory panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analytics/AnalyticsMonitors.h"
#include "app/GameTypes.h"
#include "hud/Overlay.h"
#include "hud/ResultStarsUIController.h"
#include "hud/UIManager.h"
#include "hud/UnitHUD.h"
#include "levels/Levels.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Ui.h"
#include "progress/GameManager.h"
#include "progress/ProgressStore.h"
#include "resources/Tank.h"
#include "tests/support/GameFixture.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

/// A content folder whose level scenes are the Victory fixture under the level
/// paths the game knows, whose menus are a stand-in, and whose templates are
/// the game's own.
class VictoryTest : public test::GameTest {
protected:
  void SetUp() override {
    const fs::path scenes = fs::path(WF_TEST_DATA) / "content/Assets/Scenes";
    std::vector<std::pair<fs::path, std::string>> placed;
    for (const char* level : {"Intro/2", "Intro/3", "Intro/4", "CircleWorld/5"})
      placed.emplace_back(scenes / "Victory.json", std::string("Levels/") + level + ".json");
    for (const char* menu : {"LevelGroupsMenu", "Levels/Intro/LevelsMenu", "Levels/CircleWorld/LevelsMenu"})
      placed.emplace_back(scenes / "VictoryMenu.json", std::string(menu) + ".json");
    root_ = MakeContent(placed);
  }

  /// Starts a new game on a store never written in a level ("Intro/4"), which
  /// so becomes the current level, and runs its first frame.
  void Open(const std::string& level) {
    EraseStore();
    HeadlessHost::Options o;
    o.contentRoot = root_;
    StartGame(o);
    GameTest::Open("Scenes/Levels/" + level);
  }
  /// The object at a path of names from a root object ("VictoryScreen/Card/Stars").
  GameObject* At(const std::string& path) {
    auto slash = path.find('/');
    GameObject* root = Obj(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    if (!t) ADD_FAILURE() << "no object '" << path << "'";
    return t ? &t->gameObject() : nullptr;
  }
  CanvasGroup& Fader(const char* panel) { return *Obj(panel)->GetComponent<CanvasGroup>(); }
  void Tap(GameObject* target) {
    Vector3 p = target->transform().position();
    host().Queue({PointerEvent::Kind::MouseDown, 0, {p.x, p.y}});
    host().Step(1);
    host().Queue({PointerEvent::Kind::MouseUp, 0, {p.x, p.y}});
    host().Step(1);
  }
  GameObject* Ship() { return Obj("Ship"); }
  AnalyticsLevelMonitor* Monitor() {
    return dynamic_cast<AnalyticsLevelMonitor*>(GameManager::instance()->Monitor.get());
  }

  std::string root_;
};

TEST_F(VictoryTest, TheNextLevelButtonIsOfferedOnlyWhenTheNextLevelIsInTheSameGroup) {
  struct Case {
    const char* level;
    bool next, groups;
  } cases[] = {
      {"Intro/4", false, true},        // its only child, Enemies/1, is in another group
      {"CircleWorld/5", false, true},  // the last level has no child
      {"Intro/2", true, false},        // Intro/3 follows in the same group
  };
  for (auto& c : cases) {
    Open(c.level);
    auto* title = At("VictoryScreen/Card/LevelTitle")->GetComponent<Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, Levels::GetTitle(LevelId(c.level))) << "the won level's title";
    EXPECT_FALSE(title->text.empty()) << c.level;
    EXPECT_EQ(At("VictoryScreen/Card/NextLevel")->activeSelf(), c.next) << c.level;
    EXPECT_EQ(At("VictoryScreen/Card/LevelGroups")->activeSelf(), c.groups) << c.level;
  }
}

TEST_F(VictoryTest, NewBestShowsOnlyWhenARunBeatsTheLevelsEarlierBest) {
  Open("Intro/2");
  struct Run {
    int stars;
    bool newBest;
  } const runs[] = {
      {1, false},  // the first win has no best to beat
      {1, false},  // as good, not better
      {3, true},
      {2, false},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.stars);
    FindPlayerTank(Ship(), UnitType::Stars)->Quantity = r.stars;
    GameManager::instance()->CompleteLevel(0.5f);
    host().StepSeconds(0.6);
    ASSERT_EQ(Fader("VictoryScreen").alpha, 1);
    EXPECT_EQ(At("VictoryScreen/Card/NewBest")->activeSelf(), r.newBest);
    GameManager::instance()->RestartLevel();
    host().Step(3);
  }
}

TEST_F(VictoryTest, CompletingTheLevelSwapsTheHudForTheVictoryScreenAfterTheDelay) {
  Open("Intro/2");
  EXPECT_EQ(Fader("VictoryScreen").alpha, 0) << "hidden by its fader at load, not deactivated";
  EXPECT_TRUE(Obj("VictoryScreen")->activeInHierarchy());

  GameManager::instance()->CompleteLevel(0.5f);
  host().StepSeconds(0.45);
  EXPECT_EQ(Fader("VictoryScreen").alpha, 0) << "not before the delay";
  host().StepSeconds(0.1);

  CanvasGroup& hud = Fader("HUD");
  CanvasGroup& victory = Fader("VictoryScreen");
  EXPECT_EQ(hud.alpha, 0);
  EXPECT_FALSE(hud.interactable);
  EXPECT_FALSE(hud.blocksRaycasts);
  EXPECT_EQ(victory.alpha, 1);
  EXPECT_TRUE(victory.interactable);
  EXPECT_TRUE(victory.blocksRaycasts);
  EXPECT_FALSE(Ship()->GetComponent<CircleCollider2D>()->enabled()) << "the ship touches nothing more";
  // Where the HUD's restart button lies, the pointer now meets the victory screen only.
  Vector3 restart = At("HUD/Restart")->transform().position();
  auto hits = EventSystem::RaycastAll({restart.x, restart.y});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().gameObject, At("VictoryScreen/Dim"));
  for (auto& h : hits) EXPECT_NE(h.gameObject, At("HUD/Restart")) << "the HUD lets the pointer pass";
}

TEST_F(VictoryTest, ResultStarsPopEveryFourTenthsOfASecondUpToTheSlotsAndTheValueTakenAtShow) {
  struct Case {
    int value;
    int raisedAfterShow;    // the feeder's value a frame after Show(), 0: unchanged
    std::vector<int> pops;  // frames after Show() at which slots 1, 2, 3 pop (60 frames a second)
  } cases[] = {
      {2, 0, {24, 48}}, {5, 0, {24, 48, 72}}, {0, 0, {}}, {-1, 0, {}}, {1, 3, {24}},
  };
  for (auto& c : cases) {
    Open("Intro/2");
    PlayerTank* stars = FindPlayerTank(UnitType::Stars);
    stars->Quantity = c.value;  // the result stars' feeder copies it every frame
    host().Step(1);
    std::vector<GameObject*> earned, empty;
    for (const char* slot : {"Star1", "Star2", "Star3"}) {
      earned.push_back(At(std::string("VictoryScreen/Card/Stars/") + slot + "/Earned"));
      empty.push_back(At(std::string("VictoryScreen/Card/Stars/") + slot + "/Empty"));
    }
    for (GameObject* e : empty) EXPECT_TRUE(e->activeSelf()) << "every empty slot shows from the start";

    UIManager::ShowVictoryScreen(Ship());
    std::vector<int> popped(3, -1);
    for (int frame = 1; frame <= 100; ++frame) {
      if (frame == 2 && c.raisedAfterShow) stars->Quantity = c.raisedAfterShow;
      host().Step(1);
      for (size_t i = 0; i < 3; ++i)
        if (popped[i] < 0 && earned[i]->activeSelf()) {
          popped[i] = frame;
          EXPECT_GT(earned[i]->transform().localScale().x, 1.0f) << "value " << c.value << ": pops in large";
        }
    }
    std::vector<int> pops;
    for (int p : popped)
      if (p >= 0) pops.push_back(p);
    // A wait of 0.4 s ends in the 24th or 25th frame of 1/60 s, depending on rounding.
    ASSERT_EQ(pops.size(), c.pops.size()) << "value " << c.value;
    for (size_t i = 0; i < pops.size(); ++i) {
      EXPECT_GE(pops[i], c.pops[i]) << "value " << c.value << ", slot " << i + 1;
      EXPECT_LE(pops[i], c.pops[i] + 1) << "value " << c.value << ", slot " << i + 1;
      EXPECT_EQ(popped[i], pops[i]) << "value " << c.value << ": slots pop in list order";
      EXPECT_EQ(earned[i]->transform().localScale(), Vector3::one()) << "settles at its own size";
    }
    for (GameObject* e : empty) EXPECT_TRUE(e->activeSelf()) << "the earned look is drawn over the empty one";
  }
}

TEST_F(VictoryTest, TotalActivatesTheSlotsInUseAndIgnoresTheValueItAlreadyHas) {
  Open("Intro/2");
  GameObject* holder = host().runtime().CreateObject("Fresh Row");
  std::vector<GameObject*> slots;
  for (int i = 0; i < 3; ++i) slots.push_back(host().runtime().CreateObject("Slot " + std::to_string(i)));
  slots[1]->SetActive(false);
  auto* row = holder->AddComponent<ResultStarsUIController>();
  for (GameObject* s : slots) row->_stars.emplace_back(s);
  auto active = [&] {
    std::vector<bool> out;
    for (GameObject* s : slots) out.push_back(s->activeSelf());
    return out;
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<bool> slots;
  } steps[] = {
      {"0 on a fresh row keeps the scene's slots", [&] { row->SetTotal(0); }, {true, false, true}},
      {"2 shows the first two", [&] { row->SetTotal(2); }, {true, true, false}},
      {"2 again changes nothing",
       [&] {
         slots[2]->SetActive(true);
         row->SetTotal(2);
       },
       {true, true, true}},
      {"1 hides the others", [&] { row->SetTotal(1); }, {true, false, false}},
      {"more than the slots shows them all", [&] { row->SetTotal(7); }, {true, true, true}},
  };
  for (auto& s : steps) {
    s.act();
    EXPECT_EQ(active(), s.slots) << s.what;
  }
  EXPECT_EQ(row->GetTotal(), 7);
}

// Reads the level monitor's exit action as its scene ends (the monitor goes
// with the scene that a button leaves).
class ExitWatch : public Component {
public:
  static inline std::function<void(ExitAction)> onEnd;
  // Raw: the monitor sits on the same object, whose components are all freed
  // only after every one of them has had its OnDestroy.
  AnalyticsLevelMonitor* monitor = nullptr;
  void OnDestroy() override {
    if (onEnd && monitor) onEnd(monitor->ExitAction);
  }
};

TEST_F(VictoryTest, TheButtonsLeadOnOnlyOnceTheScreenIsShown) {
  struct Case {
    const char* level;
    const char* button;
    ExitAction action;
    const char* scene;  // loaded a few frames after the tap
  } cases[] = {
      {"Intro/2", "VictoryScreen/Card/Restart", ExitAction::Restart, "Assets/Scenes/Levels/Intro/2.json"},
      {"Intro/2", "VictoryScreen/Card/NextLevel", ExitAction::NextLevel, "Assets/Scenes/Levels/Intro/3.json"},
      {"Intro/2", "VictoryScreen/Card/Levels", ExitAction::Menu, "Assets/Scenes/Levels/Intro/LevelsMenu.json"},
      // CircleWorld is not bought: its menu refuses to open and the screen stays.
      {"CircleWorld/5", "VictoryScreen/Card/Levels", ExitAction::Menu, "Assets/Scenes/Levels/CircleWorld/5.json"},
      {"Intro/4", "VictoryScreen/Card/LevelGroups", ExitAction::GroupsMenu, "Assets/Scenes/LevelGroupsMenu.json"},
      {"Intro/2", "HUD/Restart", ExitAction::Restart, "Assets/Scenes/Levels/Intro/2.json"},
  };
  for (auto& c : cases) {
    Open(c.level);
    bool onVictory = std::string(c.button).starts_with("VictoryScreen");
    if (onVictory) {
      Tap(At(c.button));
      EXPECT_EQ(Monitor()->ExitAction, ExitAction::Unknown) << c.button << ": the hidden screen takes no tap";
      UIManager::ShowVictoryScreen(Ship());
    }
    host().log().Clear();
    GameObject* button = At(c.button);
    Vector3 p = button->transform().position();
    host().Queue({PointerEvent::Kind::MouseDown, 0, {p.x, p.y}});
    host().Step(1);
    // The monitor reports the way out when its scene ends; watch it to the end.
    Ref<AnalyticsLevelMonitor> monitor = Monitor();
    ExitAction seen = ExitAction::Unknown;
    ExitWatch::onEnd = [&](ExitAction a) { seen = a; };
    if (monitor) monitor->gameObject().AddComponent<ExitWatch>()->monitor = monitor.get();
    host().Queue({PointerEvent::Kind::MouseUp, 0, {p.x, p.y}});
    host().Step(1);  // the click, and a menu or next level loads at the end of this frame
    if (monitor) seen = monitor->ExitAction;
    EXPECT_EQ(seen, c.action) << c.level << " " << c.button;
    ExitWatch::onEnd = nullptr;
    host().Step(2);  // a restart waits one frame more
    EXPECT_EQ(ActiveScene(), c.scene) << c.level << " " << c.button;
    EXPECT_EQ(host().log().Contains("HUD. Restart"), !onVictory) << c.button;
  }
}

TEST_F(VictoryTest, APlayedLevelCollectsItsStarsAndShowsThemOnTheVictoryScreen) {
  Open("Intro/2");
  Ship()->GetComponent<Rigidbody2D>()->SetVelocity({0, 4});
  host().StepSeconds(1.6);  // through both stars into the exit, and the stars' flights land
  EXPECT_FALSE(Ship()->activeSelf()) << "the exit hides the ship";
  EXPECT_EQ(Obj("Star Row")->GetComponent<StarsHUD>()->Value(), 2);
  host().StepSeconds(0.5 + 0.8 + 0.5);  // the victory delay, two pops and their tweens
  EXPECT_EQ(Fader("VictoryScreen").alpha, 1);
  EXPECT_TRUE(At("VictoryScreen/Card/Stars/Star1/Earned")->activeSelf());
  EXPECT_TRUE(At("VictoryScreen/Card/Stars/Star2/Earned")->activeSelf());
  EXPECT_FALSE(At("VictoryScreen/Card/Stars/Star3/Earned")->activeSelf());
  EXPECT_EQ(Prefs::GetInt("player.stars.Intro/2"), 2);
  std::string err;
  EXPECT_TRUE(host().Screenshot((dir() / "victory.png").string(), &err)) << err;
}

}  // namespace
}  // namespace wf
