// Scene naming: which scenes are the entry scene, menus and levels, the level
// read off a level scene's path, and the names the game loads.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "levels/LevelId.h"
#include "progress/ScenesHelper.h"

namespace wf::test {
namespace {

// Pins how a scene is classed as entry scene, menu or level, and how a level name is cut from its
// path. The table runs the overloads that take a scene on bare values, with no host involved. The
// in-game tests then load scenes by name and call the overloads without an argument, which judge
// whatever scene is active. The last test closes the loop: names formed from level ids must
// resolve to the asset paths that the classification reads.
TEST(ScenesHelper, ClassifiesScenesByNameAndPath) {
  struct Case {
    const char* name;
    const char* path;
    bool main, menu, level;
    const char* levelName;
  };
  const Case cases[] = {
      {"Main", "Assets/Scenes/Main.json", true, false, false, "Assets/Scenes/Main"},
      {"main", "Assets/Scenes/main.json", false, false, false, "Assets/Scenes/main"},
      {"1", "Assets/Scenes/Levels/Intro/1.json", false, false, true, "Intro/1"},
      {"5", "Assets/Scenes/Levels/CircleWorld/5.json", false, false, true, "CircleWorld/5"},
      {"LevelsMenu", "Assets/Scenes/Levels/Enemies/LevelsMenu.json", false, true, false, "Enemies/LevelsMenu"},
      {"LevelGroupsMenu", "Assets/Scenes/LevelGroupsMenu.json", false, true, false, "Assets/Scenes/LevelGroupsMenu"},
      // The entry scene is known by its name alone.
      {"Main", "Assets/Scenes/Levels/Intro/Main.json", true, false, true, "Intro/Main"},
      // A menu is known by the ending of its path alone.
      {"LevelsMenu", "Assets/Scenes/LevelsMenu.json", false, true, false, "Assets/Scenes/LevelsMenu"},
      {"LevelsMenux", "Assets/Scenes/Levels/Intro/LevelsMenux.json", false, false, true, "Intro/LevelsMenux"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Scene scene;
    scene.name = c.name;
    scene.path = c.path;
    // The three answers are checked one by one because they don't exclude each other: "Main" under
    // Levels/Intro is both entry scene and level, while lower-case "main" is none of the three.
    EXPECT_EQ(ScenesHelper::IsMain(&scene), c.main);
    EXPECT_EQ(ScenesHelper::IsMenu(&scene), c.menu);
    EXPECT_EQ(ScenesHelper::IsLevel(&scene), c.level);
    // A path below Assets/Scenes/Levels/ loses that prefix and its extension, so
    // "Assets/Scenes/Levels/Intro/1.json" gives "Intro/1". Other paths lose only the extension.
    EXPECT_EQ(ScenesHelper::GetLevelName(scene), c.levelName);
  }
}

using ScenesHelperInGame = ProgressTest;

TEST_F(ScenesHelperInGame, WithoutASceneLooksAtTheActiveScene) {
  struct Case {
    std::string load;
    bool main, menu, level;
  };
  const Case cases[] = {
      {"Main", true, false, false},
      {ScenesHelper::kLevelGroupsMenuScene, false, true, false},
      {ScenesHelper::LevelsMenuScene(LevelGroup::Enemies), false, true, false},
      {ScenesHelper::LevelScene(LevelId(LevelGroup::Intro, "1")), false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    std::string error;
    // The checks below read the active scene, so after a failed load they would say nothing about
    // this case.
    ASSERT_TRUE(host().LoadScene(c.load, &error)) << error;
    EXPECT_EQ(ScenesHelper::IsMain(), c.main);
    EXPECT_EQ(ScenesHelper::IsMenu(), c.menu);
    EXPECT_EQ(ScenesHelper::IsLevel(), c.level);
  }
  // The level scene's own path names its level.
  EXPECT_EQ(LevelId(ScenesHelper::GetLevelName(SceneManager::GetActiveScene())), LevelId(LevelGroup::Intro, "1"));
}

TEST_F(ScenesHelperInGame, FormedNamesAreTheScenesTheEngineFinds) {
  Runtime& runtime = host().runtime();
  EXPECT_EQ(ScenesHelper::LevelScene(LevelId(LevelGroup::Intro, "1")), "Scenes/Levels/Intro/1");
  EXPECT_EQ(ScenesHelper::LevelsMenuScene(LevelGroup::Enemies), "Scenes/Levels/Enemies/LevelsMenu");
  // Formed names carry neither the "Assets/" prefix nor the ".json" ending; the runtime has to
  // supply both when it looks the scene up.
  EXPECT_EQ(runtime.ResolveScene(ScenesHelper::LevelScene(LevelId(LevelGroup::Intro, "1"))),
            "Assets/Scenes/Levels/Intro/1.json");
  EXPECT_EQ(runtime.ResolveScene(ScenesHelper::LevelsMenuScene(LevelGroup::Enemies)),
            "Assets/Scenes/Levels/Enemies/LevelsMenu.json");
  EXPECT_EQ(runtime.ResolveScene(ScenesHelper::kLevelGroupsMenuScene), "Assets/Scenes/LevelGroupsMenu.json");
}

}  // namespace
}  // namespace wf::test
