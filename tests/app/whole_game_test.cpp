// The whole game in one saved game, as a player flies it: from an empty store
// every level of the chain in the catalogue's order, each by its winning run,
// each group bought from the groups menu once its price is reached, until the
// last level is passed and the groups menu shows the game complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numeric>

#include "hud/VictoryScreenController.h"
#include "levels/Levels.h"
#include "menus/GameCompleteUIController.h"
#include "menus/LevelUIController.h"
#include "menus/LevelsGroupUIController.h"
#include "platform/host/Hosts.h"
#include "platform/ui/Ui.h"
#include "progress/GameManager.h"
#include "progress/ProgressStore.h"
#include "tests/support/GameFixture.h"

namespace wf {
namespace {

// Every level in the order of play: from the tree's root, first children on.
std::vector<LevelId> Chain() {
  std::vector<LevelId> out;
  for (const LevelsTreeNode* n = &Levels::TreeRoot(); n; n = n->NextNodes.empty() ? nullptr : n->NextNodes.front())
    out.push_back(n->LevelId);
  return out;
}

std::string RunFile(const LevelId& id) { return std::string(WF_TEST_DATA "/runs/") + id.ToString() + ".json"; }

LevelsGroupUIController* Tile(LevelGroup g) {
  for (auto* t : FindObjectsOfType<LevelsGroupUIController>())
    if (t->_group == g) return t;
  return nullptr;
}

int StoredStars(const std::vector<LevelId>& chain) {
  return std::accumulate(chain.begin(), chain.end(), 0, [](int sum, const LevelId& id) {
    return sum + Prefs::GetInt("player.stars." + id.ToString());
  });
}

struct WholeGame : test::GameTest {
  WholeGame() { o.contentRoot = WF_SOURCE_ROOT; }
  HeadlessHost::Options o;
  const std::vector<LevelId> chain = Chain();

  // Plays the chain from level `from` to its end, each level by its winning
  // run, as the player reaches it: the first level of the game from "Main",
  // the next one of a group by the victory screen's next-level button, the
  // first one of a group from the groups menu, bought there. Skips (the rest
  // of the test too) at the first level that has no scene or run yet.
  void PlayFrom(size_t from) {
    std::string err;
    std::string passedList = Prefs::GetString(ProgressStore::kPassedLevelsKey);
    for (size_t i = from; i < chain.size(); ++i) {
      const LevelId& id = chain[i];
      SCOPED_TRACE(id.ToString());
      const bool scene = std::filesystem::exists(WF_SOURCE_ROOT "/Assets/Scenes/Levels/" + id.ToString() + ".json");
      if (!scene || !std::filesystem::exists(RunFile(id)))
        GTEST_SKIP() << "played " << i - from << " levels; " << id.ToString() << " has no scene or winning run yet";
      if (i == 0) {
        ASSERT_TRUE(host().LoadScene("Main", &err)) << err;  // the game opens its first level from "Main"
      } else if (i != from && id.Group() == chain[i - 1].Group()) {
        GameManager::instance()->StartNextLevel();  // the victory screen's next-level button
      } else {
        // The victory screen of a group's last level leads to the groups menu,
        // where the next group is for sale now that its price is reached.
        if (i == from) {
          ASSERT_TRUE(host().LoadScene("LevelGroupsMenu", &err)) << err;
        } else {
          GameManager::instance()->OpenLevelGroupsMenu();
        }
        host().Step(2);
        ASSERT_EQ(SceneManager::GetActiveScene().name, "LevelGroupsMenu");
        LevelsGroupUIController* tile = Tile(id.Group());
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(tile->_readyToUnlockGroup->activeSelf())
            << StoredStars(chain) << " stars buy " << ToString(id.Group());
        Button* unlock = tile->_readyToUnlockGroup->GetComponentInChildren<Button>();
        ASSERT_NE(unlock, nullptr);
        unlock->Press();
        host().StepSeconds(1.2);  // the lock drops
        ASSERT_TRUE(tile->_openedGroup->activeSelf());
        tile->OpenLevelsMenu();
        host().Step(2);
        LevelUIController* first = nullptr;
        for (auto* t : FindObjectsOfType<LevelUIController>())
          if (t->_levelId == id) first = t;
        ASSERT_NE(first, nullptr) << "the levels menu has a tile for the group's first level";
        first->StartLevel();
      }
      host().Step(1);
      ASSERT_EQ(SceneManager::GetActiveScene().path, "Assets/Scenes/Levels/" + id.ToString() + ".json");

      InputScript script;
      ASSERT_TRUE(InputScript::Load(RunFile(id), script, err)) << err;
      InputScript shifted;  // a script counts frames from the start of the game: shift it to now
      for (auto& [frame, e] : script.events) shifted.events.emplace(frame + host().frame(), e);
      host().SetInput(std::move(shifted));
      const std::string before = Prefs::GetString(ProgressStore::kPassedLevelsKey);
      for (int f = 0; f < 3600 && Prefs::GetString(ProgressStore::kPassedLevelsKey) == before; ++f) host().Step(1);
      host().SetInput(InputScript{});
      passedList += (passedList.empty() ? "" : ";") + id.ToString();
      ASSERT_EQ(Prefs::GetString(ProgressStore::kPassedLevelsKey), passedList) << "the run reached the exit";
      EXPECT_EQ(Prefs::GetInt("player.stars." + id.ToString()), 3);
      host().StepSeconds(1.0);  // the victory screen comes up
    }
  }

  // Every star stored, every level passed, and the groups menu says so.
  void ExpectTheGameComplete() {
    EXPECT_EQ(StoredStars(chain), 57);
    std::string all;
    for (const LevelId& id : chain) all += (all.empty() ? "" : ";") + id.ToString();
    EXPECT_EQ(Prefs::GetString(ProgressStore::kPassedLevelsKey), all);
    EXPECT_NE(Prefs::GetString(ProgressStore::kPaidLevelGroupsKey).find("CircleWorld"), std::string::npos);

    GameManager::instance()->OpenLevelGroupsMenu();
    host().Step(2);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "LevelGroupsMenu");
    auto panel = FindObjectsOfType<GameCompleteUIController>();
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_TRUE(panel[0]->_completeLook->activeSelf());
    EXPECT_FALSE(panel[0]->_playingLook->activeSelf());
    EXPECT_TRUE(panel[0]->_allStarsLook->activeInHierarchy());
    EXPECT_EQ(panel[0]->_starsText->text, "57/57");
    for (LevelGroup g : {LevelGroup::Intro, LevelGroup::Enemies, LevelGroup::VortexLand, LevelGroup::CircleWorld}) {
      ASSERT_NE(Tile(g), nullptr);
      EXPECT_TRUE(Tile(g)->_openedGroup->activeSelf()) << ToString(g) << " is open";
    }
  }
};

TEST_F(WholeGame, EveryRunInTheChainsOrderFromAnEmptyStoreEndsTheGameWithEveryStar) {
  ASSERT_EQ(chain.size(), 19u);
  StartGame(o);
  ASSERT_EQ(Prefs::GetString(ProgressStore::kPassedLevelsKey), "") << "an empty store";
  PlayFrom(0);
  if (IsSkipped() || HasFatalFailure()) return;
  ExpectTheGameComplete();
}

// The end of the chain as a player reaches it: everything before CircleWorld
// passed with every star (42, the group's price is 21), CircleWorld bought from
// the groups menu, its five runs, and the game complete.
TEST_F(WholeGame, CircleWorldFromASavedGameWithEveryEarlierStarEndsTheGame) {
  const size_t first = 14;
  ASSERT_EQ(chain[first].ToString(), "CircleWorld/1");
  StartGame(o);
  std::vector<LevelId> passed(chain.begin(), chain.begin() + first);
  ProgressStore::SavePassedLevels(passed);
  ProgressStore::SaveCurrentLevel(passed.back());
  for (const LevelId& id : passed) ProgressStore::SaveBestStars(id, 3);
  Prefs::SetString(ProgressStore::kPaidLevelGroupsKey, "Intro;Enemies;VortexLand");
  ProgressStore::ResetCaches();
  PlayFrom(first);
  if (IsSkipped() || HasFatalFailure()) return;
  ExpectTheGameComplete();
}

}  // namespace
}  // namespace wf
