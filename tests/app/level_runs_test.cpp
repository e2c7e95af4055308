// Every level of the game is winnable: the committed winning run of each level
// is replayed headless from a fresh saved game and must reach the exit with all
// the level's stars, save them, and bring up the victory screen. A change that
// breaks a level (a moved star, a stronger black hole, a costlier kick) fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/GameTypes.h"
#include "enemies/PatrolMover.h"
#include "feedback/LevelHint.h"
#include "flight/LevelArea.h"
#include "hud/VictoryScreenController.h"
#include "levels/Levels.h"
#include "menus/LevelUIController.h"
#include "menus/LevelsGroupUIController.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"
#include "platform/ui/Ui.h"
#include "progress/GameManager.h"
#include "progress/ProgressStore.h"
#include "resources/Tank.h"
#include "tests/support/GameFixture.h"

namespace wf {
namespace {

struct LevelRun {
  const char* level;
  const char* nextButton;  // which of the victory screen's two forward buttons shows
};

class LevelRuns : public test::GameTest, public ::testing::WithParamInterface<LevelRun> {
protected:
  void SetUp() override {
    HeadlessHost::Options o;
    o.contentRoot = WF_SOURCE_ROOT;
    StartGame(o);
  }
};

TEST_P(LevelRuns, TheWinningRunTakesEveryStarToTheExit) {
  const LevelRun& run = GetParam();
  const LevelId id(run.level);
  std::string err;
  InputScript script;
  ASSERT_TRUE(InputScript::Load(std::string(WF_TEST_DATA "/runs/") + run.level + ".json", script, err)) << err;
  ASSERT_TRUE(host().LoadScene("Scenes/Levels/" + std::string(run.level), &err)) << err;
  host().SetInput(std::move(script));

  // Play until the ship has entered the exit (the level is then saved as passed).
  const int kMaxFrames = 60 * 60;
  int frame = 0;
  while (Prefs::GetString("progress.levels.passed").empty() && frame < kMaxFrames) {
    host().Step(1);
    ++frame;
  }
  ASSERT_LT(frame, kMaxFrames) << "the run never reached the exit";
  const Level* level = Levels::Get(id);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(Prefs::GetInt("player.stars." + id.ToString()), level->Stars()) << "every star of the level";
  EXPECT_EQ(Prefs::GetString("progress.level.current"), id.ToString());

  // Half a second of game time later the victory screen shows, and leads on.
  auto* victory = FindObjectOfType<VictoryScreenController>();
  ASSERT_NE(victory, nullptr);
  auto* group = victory->GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  host().StepSeconds(0.4);
  EXPECT_LT(group->alpha, 0.5f) << "not before half a second";
  host().StepSeconds(2.0);
  EXPECT_GT(group->alpha, 0.5f);
  GameObject* next = victory->GoToNextLevel.get();
  GameObject* groups = victory->GoToLevelGroups.get();
  ASSERT_TRUE(next && groups);
  EXPECT_EQ(next->activeSelf(), std::string(run.nextButton) == "next");
  EXPECT_EQ(groups->activeSelf(), std::string(run.nextButton) == "groups");
}

// The whole Intro in one saved game, then the groups menu as the player finds
// it: Intro done with every star, Enemies for sale, the rest out of reach.
// Time to act: left alone once its hint is closed, a level neither hurts the
// ship in its first 5 s nor carries it off (into a black hole) in its first 10.
TEST_P(LevelRuns, LeftAloneTheShipIsNeitherHurtNorCarriedOffAtTheStart) {
  std::string err;
  ASSERT_TRUE(host().LoadScene("Scenes/Levels/" + std::string(GetParam().level), &err)) << err;
  host().Step(1);
  if (LevelHint* hint = LevelHint::InScene(); hint && hint->IsOpen()) hint->Close();
  GameObject* ship = FindWithTag("Player");
  ASSERT_NE(ship, nullptr);
  PlayerTank* health = FindPlayerTank(ship, UnitType::Health);
  ASSERT_NE(health, nullptr);
  const int hearts = health->Quantity;
  const Vector2 start(ship->transform().position());
  host().StepSeconds(5.0);
  EXPECT_EQ(health->Quantity, hearts) << "hurt before the player could act";
  host().StepSeconds(5.0);
  ASSERT_TRUE(ship->activeInHierarchy());
  EXPECT_LT(Vector2::Distance(Vector2(ship->transform().position()), start), 2.0f)
      << "the ship was carried off before the player could act";
}

// Each level of the first two groups declares its area, and the area holds all
// its content with room to swing round it: every collider, horizon and path
// point, and every place a patrol goes.
using LevelAreas = test::GameTest;

TEST_F(LevelAreas, EachIntroAndEnemiesLevelDeclaresAnAreaThatHoldsItsContent) {
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  HeadlessHost& host = StartGame(o);
  const float kRoom = 3;
  for (const char* level :
       {"Intro/1", "Intro/2", "Intro/3", "Intro/4", "Enemies/1", "Enemies/2", "Enemies/3", "Enemies/4", "Enemies/5"}) {
    SCOPED_TRACE(level);
    std::string err;
    ASSERT_TRUE(host.LoadScene(std::string("Scenes/Levels/") + level, &err)) << err;
    host.Step(1);
    auto areas = FindObjectsOfType<LevelArea>();
    ASSERT_EQ(areas.size(), 1u);
    ASSERT_TRUE(areas[0]->IsValid());
    const WorldRect area = areas[0]->Rect();
    WorldRect content;
    ASSERT_TRUE(LevelArea::ContentBounds(content));
    auto holds = [&](Vector2 p) {
      return area.Contains(p - Vector2(kRoom, kRoom)) && area.Contains(p + Vector2(kRoom, kRoom));
    };
    EXPECT_TRUE(holds(content.min) && holds(content.max)) << "content from (" << content.min.x << ", " << content.min.y
                                                          << ") to (" << content.max.x << ", " << content.max.y << ")";
    for (PatrolMover* patrol : FindObjectsOfType<PatrolMover>())
      for (int i = 0; i <= 100; ++i) {
        const Vector2 p =
            patrol->PositionAt(static_cast<float>(i * 2) * patrol->length() / (100 * std::max(patrol->speed, 0.01f)));
        EXPECT_TRUE(holds(p)) << patrol->gameObject().name << " at (" << p.x << ", " << p.y << ")";
      }
  }
}

using WholeIntro = test::GameTest;

TEST_F(WholeIntro, AllFourRunsOpenTheGroupsMenuWithEnemiesForSale) {
  {
    HeadlessHost::Options o;
    o.contentRoot = WF_SOURCE_ROOT;
    HeadlessHost& host = StartGame(o);
    std::string err;
    for (const char* level : {"Intro/1", "Intro/2", "Intro/3", "Intro/4"}) {
      SCOPED_TRACE(level);
      InputScript script;
      ASSERT_TRUE(InputScript::Load(std::string(WF_TEST_DATA "/runs/") + level + ".json", script, err)) << err;
      // The first level opens as the game opens it from "Main"; each next one
      // as the victory screen's next-level button does, through the manager.
      if (std::string(level) == "Intro/1") {
        ASSERT_TRUE(host.LoadScene("Main", &err)) << err;
      } else {
        GameManager::instance()->StartNextLevel();
      }
      host.Step(1);
      ASSERT_EQ(SceneManager::GetActiveScene().path, std::string("Assets/Scenes/Levels/") + level + ".json");
      // A script counts frames from the start of the game: shift it to now.
      InputScript shifted;
      for (auto& [frame, e] : script.events) shifted.events.emplace(frame + host.frame(), e);
      host.SetInput(std::move(shifted));
      const std::string passed = Prefs::GetString("progress.levels.passed");
      for (int f = 0; f < 3600 && Prefs::GetString("progress.levels.passed") == passed; ++f) host.Step(1);
      EXPECT_EQ(Prefs::GetInt(std::string("player.stars.") + level), 3);
      host.SetInput(InputScript{});
    }
    EXPECT_EQ(Prefs::GetString("progress.levels.passed"), "Intro/1;Intro/2;Intro/3;Intro/4");

    // The victory screen of Intro/4 leads to the groups menu.
    GameManager::instance()->OpenLevelGroupsMenu();
    host.Step(2);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "LevelGroupsMenu");
    auto look = [](LevelGroup g) -> std::string {
      for (auto* t : FindObjectsOfType<LevelsGroupUIController>())
        if (t->_group == g)
          return t->_openedGroup->activeSelf() ? "open" : t->_readyToUnlockGroup->activeSelf() ? "ready" : "blocked";
      return "none";
    };
    EXPECT_EQ(look(LevelGroup::Intro), "open");
    EXPECT_EQ(look(LevelGroup::Enemies), "ready");
    EXPECT_EQ(look(LevelGroup::VortexLand), "blocked");
    EXPECT_EQ(look(LevelGroup::CircleWorld), "blocked");
    for (auto* t : FindObjectsOfType<LevelsGroupUIController>())
      if (t->_group == LevelGroup::Intro) {
        EXPECT_EQ(t->_starsText->text, "12/12");
      }
  }
}

namespace {

// The groups menu's tile of `group`, or null.
LevelsGroupUIController* GroupTile(LevelGroup group) {
  for (auto* t : FindObjectsOfType<LevelsGroupUIController>())
    if (t->_group == group) return t;
  return nullptr;
}

// In the groups menu shown by `host`: the tile of `group` offers the group
// (`why` says why it must), its unlock buys it (the paid list then ends with
// `paidSuffix`), the opened tile leads to the group's levels menu and its tile
// of `first` starts that level.
void UnlockGroupAndStartFirstLevel(HeadlessHost& host, LevelGroup group, const char* why, const char* paidSuffix,
                                   const char* levelsMenu, const char* first) {
  LevelsGroupUIController* tile = GroupTile(group);
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(tile->_readyToUnlockGroup->activeSelf()) << why;
  Button* unlock = tile->_readyToUnlockGroup->GetComponentInChildren<Button>();
  ASSERT_NE(unlock, nullptr);
  unlock->Press();
  EXPECT_TRUE(Prefs::GetString(ProgressStore::kPaidLevelGroupsKey).ends_with(paidSuffix));
  host.StepSeconds(1.2);  // the lock drops
  ASSERT_TRUE(tile->_openedGroup->activeSelf());
  tile->OpenLevelsMenu();
  host.Step(2);
  ASSERT_EQ(SceneManager::GetActiveScene().path, levelsMenu);
  LevelUIController* firstTile = nullptr;
  for (auto* t : FindObjectsOfType<LevelUIController>())
    if (t->_levelId == LevelId(first)) firstTile = t;
  ASSERT_NE(firstTile, nullptr);
  firstTile->StartLevel();
}

}  // namespace

// The VortexLand levels that have a scene and a winning run, in the order of play.
const char* const kVortexLand[] = {"VortexLand/1", "VortexLand/2", "VortexLand/3", "VortexLand/4", "VortexLand/5"};

// VortexLand as a player reaches it: Intro and Enemies passed with 15 stars in
// all (exactly the group's price). The groups menu offers VortexLand, the
// unlock opens it, its levels menu starts the first level, and each level's
// run, started as the victory screen's next-level button starts it, reaches
// the exit with every star.
using WholeVortexLand = test::GameTest;

TEST_F(WholeVortexLand, UnlockedWithFifteenStarsEveryRunEndsWithThreeStars) {
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  HeadlessHost& host = StartGame(o);
  std::vector<LevelId> passed;
  for (const char* l :
       {"Intro/1", "Intro/2", "Intro/3", "Intro/4", "Enemies/1", "Enemies/2", "Enemies/3", "Enemies/4", "Enemies/5"})
    passed.emplace_back(l);
  ProgressStore::SavePassedLevels(passed);
  ProgressStore::SaveCurrentLevel(LevelId("Enemies/5"));
  const std::pair<const char*, int> best[] = {{"Intro/1", 3},   {"Intro/2", 3},   {"Intro/3", 3},  {"Intro/4", 3},
                                              {"Enemies/1", 2}, {"Enemies/2", 1}, {"Enemies/5", 0}};
  for (auto [level, stars] : best) ProgressStore::SaveBestStars(LevelId(level), stars);
  Prefs::SetString(ProgressStore::kPaidLevelGroupsKey, "Intro;Enemies");
  ProgressStore::ResetCaches();

  std::string err;
  ASSERT_TRUE(host.LoadScene("LevelGroupsMenu", &err)) << err;
  host.Step(2);
  UnlockGroupAndStartFirstLevel(host, LevelGroup::VortexLand, "15 stars buy VortexLand", ";Enemies;VortexLand",
                                "Assets/Scenes/Levels/VortexLand/LevelsMenu.json", "VortexLand/1");
  if (HasFatalFailure()) return;

  for (const char* level : kVortexLand) {
    SCOPED_TRACE(level);
    if (std::string(level) != "VortexLand/1") GameManager::instance()->StartNextLevel();
    host.Step(1);
    ASSERT_EQ(SceneManager::GetActiveScene().path, std::string("Assets/Scenes/Levels/") + level + ".json");
    InputScript script;
    ASSERT_TRUE(InputScript::Load(std::string(WF_TEST_DATA "/runs/") + level + ".json", script, err)) << err;
    InputScript shifted;  // a script counts frames from the start of the game: shift it to now
    for (auto& [frame, e] : script.events) shifted.events.emplace(frame + host.frame(), e);
    host.SetInput(std::move(shifted));
    const std::string before = Prefs::GetString(ProgressStore::kPassedLevelsKey);
    for (int f = 0; f < 3600 && Prefs::GetString(ProgressStore::kPassedLevelsKey) == before; ++f) host.Step(1);
    EXPECT_EQ(Prefs::GetInt(std::string("player.stars.") + level), 3);
    EXPECT_NE(Prefs::GetString(ProgressStore::kPassedLevelsKey).find(level), std::string::npos) << "saved as passed";
    host.SetInput(InputScript{});
    host.StepSeconds(1.0);  // the victory screen comes up before the next level starts
  }
}

// Enemies as a player reaches it: the whole Intro passed with every star. The
// groups menu offers Enemies, the unlock opens it, its levels menu starts the
// first level, each level's run (started as the victory screen's next-level
// button starts it) reaches the exit with every star, and the last victory
// screen leads to the groups menu, where VortexLand waits to be bought.
using WholeEnemies = test::GameTest;

TEST_F(WholeEnemies, UnlockedAfterTheIntroEveryRunEndsWithThreeStarsAndLeadsOnToVortexLand) {
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  HeadlessHost& host = StartGame(o);
  std::vector<LevelId> passed;
  for (const char* l : {"Intro/1", "Intro/2", "Intro/3", "Intro/4"}) {
    passed.emplace_back(l);
    ProgressStore::SaveBestStars(LevelId(l), 3);
  }
  ProgressStore::SavePassedLevels(passed);
  ProgressStore::SaveCurrentLevel(LevelId("Intro/4"));
  ProgressStore::ResetCaches();

  std::string err;
  ASSERT_TRUE(host.LoadScene("LevelGroupsMenu", &err)) << err;
  host.Step(2);
  UnlockGroupAndStartFirstLevel(host, LevelGroup::Enemies, "the Intro's 12 stars buy Enemies", "Enemies",
                                "Assets/Scenes/Levels/Enemies/LevelsMenu.json", "Enemies/1");
  if (HasFatalFailure()) return;

  for (const char* level : {"Enemies/1", "Enemies/2", "Enemies/3", "Enemies/4", "Enemies/5"}) {
    SCOPED_TRACE(level);
    if (std::string(level) != "Enemies/1") GameManager::instance()->StartNextLevel();
    host.Step(1);
    ASSERT_EQ(SceneManager::GetActiveScene().path, std::string("Assets/Scenes/Levels/") + level + ".json");
    InputScript script;
    ASSERT_TRUE(InputScript::Load(std::string(WF_TEST_DATA "/runs/") + level + ".json", script, err)) << err;
    InputScript shifted;  // a script counts frames from the start of the game: shift it to now
    for (auto& [frame, e] : script.events) shifted.events.emplace(frame + host.frame(), e);
    host.SetInput(std::move(shifted));
    const std::string before = Prefs::GetString(ProgressStore::kPassedLevelsKey);
    for (int f = 0; f < 3600 && Prefs::GetString(ProgressStore::kPassedLevelsKey) == before; ++f) host.Step(1);
    EXPECT_EQ(Prefs::GetInt(std::string("player.stars.") + level), 3);
    EXPECT_NE(Prefs::GetString(ProgressStore::kPassedLevelsKey).find(level), std::string::npos) << "saved as passed";
    host.SetInput(InputScript{});
    host.StepSeconds(1.0);  // the victory screen comes up before the next level starts
  }

  // The last victory screen offers the groups menu, not a next level.
  auto* victory = FindObjectOfType<VictoryScreenController>();
  ASSERT_NE(victory, nullptr);
  EXPECT_FALSE(victory->GoToNextLevel->activeSelf());
  ASSERT_TRUE(victory->GoToLevelGroups->activeSelf());
  victory->OpenLevelGrups();
  host.Step(2);
  ASSERT_EQ(SceneManager::GetActiveScene().name, "LevelGroupsMenu");
  LevelsGroupUIController* vortex = GroupTile(LevelGroup::VortexLand);
  ASSERT_NE(vortex, nullptr);
  EXPECT_TRUE(vortex->_readyToUnlockGroup->activeSelf()) << "VortexLand is for sale, not yet bought";
  EXPECT_FALSE(vortex->_openedGroup->activeSelf());
  EXPECT_EQ(GroupTile(LevelGroup::Enemies)->_starsText->text, "15/15");
}

std::string RunName(const ::testing::TestParamInfo<LevelRun>& info) {
  std::string n = info.param.level;
  for (auto& c : n)
    if (c == '/') c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Intro, LevelRuns,
                         ::testing::Values(LevelRun{"Intro/1", "next"}, LevelRun{"Intro/2", "next"},
                                           LevelRun{"Intro/3", "next"}, LevelRun{"Intro/4", "groups"}),
                         RunName);
INSTANTIATE_TEST_SUITE_P(Enemies, LevelRuns,
                         ::testing::Values(LevelRun{"Enemies/1", "next"}, LevelRun{"Enemies/2", "next"},
                                           LevelRun{"Enemies/3", "next"}, LevelRun{"Enemies/4", "next"},
                                           LevelRun{"Enemies/5", "groups"}),
                         RunName);
INSTANTIATE_TEST_SUITE_P(VortexLand, LevelRuns,
                         ::testing::Values(LevelRun{"VortexLand/1", "next"}, LevelRun{"VortexLand/2", "next"},
                                           LevelRun{"VortexLand/3", "next"}, LevelRun{"VortexLand/4", "next"},
                                           LevelRun{"VortexLand/5", "groups"}),
                         RunName);
INSTANTIATE_TEST_SUITE_P(CircleWorld, LevelRuns,
                         ::testing::Values(LevelRun{"CircleWorld/1", "next"}, LevelRun{"CircleWorld/2", "next"},
                                           LevelRun{"CircleWorld/3", "next"}, LevelRun{"CircleWorld/4", "next"},
                                           LevelRun{"CircleWorld/5", "groups"}),
                         RunName);

}  // namespace
}  // namespace wf
