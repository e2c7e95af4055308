// Menu navigation: the player marker, the stars total and the menu buttons
// (the reset of all progress moved into the settings panel: tests/settings).
#include "MenusFixture.h"

#include "hud/FaderPanel.h"
#include "menus/AllStars.h"
#include "menus/LevelUIController.h"
#include "menus/MenuButtons.h"
#include "platform/scene/Runtime.h"

namespace wf::test {
namespace {

TEST_F(MenusTest, NavigatorPutsTheMarkerOnTheFirstActiveStartButtonOfTheCurrentLevel) {
  struct Case {
    const char* current;
    Vector3 marker;
  };
  const Case cases[] = {
      {"Intro/2", {1, 1, 0}},  // the inactive button and the second one are passed over
      {"Intro/3", {3, 3, 2}},  // all three coordinates
      {"Intro/4", {5, 5, 1}},  // no button: the marker stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    Progress p;
    p.current = c.current;
    Open("Navigator", p, 720, 1280, true);
    Vector3 at = Object("Marker").transform().position();
    EXPECT_EQ(at.x, c.marker.x);
    EXPECT_EQ(at.y, c.marker.y);
    EXPECT_EQ(at.z, c.marker.z);
  }
}

TEST_F(MenusTest, NavigatorInARealMenuRingsTheCurrentLevelAndLeavesOtherGroupsAlone) {
  Progress p;
  p.passed = {"Intro/1", "Intro/2"};
  p.current = "Intro/3";
  Open("Scenes/Levels/Intro/LevelsMenu", p);
  GameObject* marker = FindWithTag("Player");
  ASSERT_NE(marker, nullptr);
  StartLevelButton* third = nullptr;
  for (auto* b : FindObjectsOfType<StartLevelButton>())
    if (b->levelId && b->levelId->ToString() == "Intro/3") third = b;
  ASSERT_NE(third, nullptr);
  host().Step(2);  // the list has been scrolled and laid out again: the marker moved with it
  EXPECT_NEAR(marker->transform().position().x, third->transform().position().x, 0.01);
  EXPECT_NEAR(marker->transform().position().y, third->transform().position().y, 0.01);

  // A group without the current level: the marker waits at the list's start.
  p.boughtGroups = {LevelGroup::Enemies};
  Open("Scenes/Levels/Enemies/LevelsMenu", p);
  Vector2 start = Centre(Object("Canvas/SafeArea/List/Content/FirstItem"));
  EXPECT_NEAR(Centre(*FindWithTag("Player")).x, start.x, 0.01);
  EXPECT_NEAR(Centre(*FindWithTag("Player")).y, start.y, 0.01);
}

TEST_F(MenusTest, StarsTotalShowsInLevelsMenusOnly) {
  Progress p;
  p.stars = {{"Intro/1", 3}, {"Intro/2", 1}, {"Enemies/1", 3}};
  p.boughtGroups = {LevelGroup::Enemies};
  struct Case {
    const char* scene;
    bool fixtures;
    bool shown;
  };
  const Case cases[] = {{"Scenes/Levels/Intro/LevelsMenu", false, true},
                        {"Scenes/Levels/Enemies/LevelsMenu", false, true},
                        {"StarsTotal", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Open(c.scene, p, 1080, 1920, c.fixtures);
    auto totals = All<AllStars>();
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0]->gameObject().activeSelf(), c.shown);
    ASSERT_TRUE(totals[0]->label);
    EXPECT_EQ(totals[0]->label->text, "7") << "the sum over all levels, written even when hidden";
  }
}

TEST_F(MenusTest, BackAndLevelsMenuButtonsMoveThroughTheGameManager) {
  Progress p;
  p.current = "Intro/2";
  Open("Scenes/Levels/Intro/LevelsMenu", p);
  Tap(Object("Canvas/SafeArea/Back"));
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/LevelGroupsMenu.json");

  // Opens the current level's group.
  host().runtime().CreateObject("Button")->AddComponent<LevelsMenuButton>()->OpenLevelsMenu();
  host().Step();
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/Levels/Intro/LevelsMenu.json");
}

TEST_F(MenusTest, TilesAndStartButtonsStartTheirLevelUnlessItMustBePaidFor) {
  struct Case {
    const char* level;
    const char* scene;  // the scene active afterwards
  };
  const Case cases[] = {{"Intro/1", "Assets/Scenes/Levels/Intro/1.json"},
                        {"Enemies/1", "Assets/Scenes/Navigator.json"}};  // Enemies not bought
  for (const Case& c : cases) {
    for (bool fromTile : {true, false}) {
      SCOPED_TRACE(std::string(c.level) + (fromTile ? " from a tile" : " from a start button"));
      Open("Navigator", {}, 720, 1280, true);
      GameObject* go = host().runtime().CreateObject("Start");
      if (fromTile) {
        auto* tile = go->AddComponent<LevelUIController>();
        tile->_levelId = LevelId(c.level);
        tile->StartLevel();
      } else {
        go->AddComponent<Button>();
        go->AddComponent<StartLevelButton>()->levelId = LevelId(c.level);
        go->GetComponent<Button>()->Press();
      }
      host().Step();
      EXPECT_EQ(ActiveScene(), c.scene);
    }
  }
}

}  // namespace
}  // namespace wf::test
