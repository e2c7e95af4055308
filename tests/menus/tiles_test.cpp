// Group and level tiles on the real menu scenes: their looks and texts from
// the stored progress, and buying a group from its tile.
#include "MenusFixture.h"

#include "hud/LevelStarsUIController.h"
#include "levels/Levels.h"
#include "menus/LevelUIController.h"
#include "menus/LevelsGroupUIController.h"
#include "platform/scene/Runtime.h"

namespace wf::test {
namespace {

// Names the three child objects of a group tile, of which one should be active at a time: opened,
// blocked, or ready to unlock.
enum class Look { Open, Blocked, Ready };

// A missing tile is reported here and comes back as null, so a caller that goes on to use the tile
// asserts on it first.
LevelsGroupUIController* GroupTile(LevelGroup g) {
  for (auto* t : FindObjectsOfType<LevelsGroupUIController>(true))
    if (t->_group == g) return t;
  ADD_FAILURE() << "no tile for " << ToString(g);
  return nullptr;
}

/// The one look that shows; fails when not exactly one does.
Look Shown(const LevelsGroupUIController& t) {
  bool open = t._openedGroup->activeSelf(), blocked = t._blockedGroup->activeSelf(),
       ready = t._readyToUnlockGroup->activeSelf();
  // The flags add up as 0 or 1 each, so both no look and two looks at once are caught.
  EXPECT_EQ(open + blocked + ready, 1) << "exactly one look of " << ToString(t._group);
  // After a failed check the test still goes on with an answer: opened comes before blocked, and
  // ready is what remains, even if nothing is active.
  return open ? Look::Open : blocked ? Look::Blocked : Look::Ready;
}

// Level tiles are found by the full name, group and level, such as "Intro/2".
LevelUIController* LevelTile(const std::string& fullName) {
  for (auto* t : FindObjectsOfType<LevelUIController>(true))
    if (t->LevelId().ToString() == fullName) return t;
  ADD_FAILURE() << "no tile for " << fullName;
  return nullptr;
}

/// "s" selected, "a" active, "i" inactive per tile, in the menu's order; and
/// the looks must agree with the state.
std::string States(const std::vector<std::string>& levels) {
  std::string out;
  for (auto& n : levels) {
    LevelUIController* t = LevelTile(n);
    // A string that is too short cannot equal the expected one, so the comparison in the test
    // fails as well.
    if (!t) return out;
    // Any state other than selected or active counts as inactive.
    char c = t->_state == UILevelState::_selected ? 's' : t->_state == UILevelState::_active ? 'a' : 'i';
    EXPECT_EQ(t->_selectedLevel->activeSelf(), c == 's') << n;
    EXPECT_EQ(t->_activeLevel->activeSelf(), c == 'a') << n;
    EXPECT_EQ(t->_inactiveLevel->activeSelf(), c == 'i') << n;
    // IsActive is true for the active state alone; a selected tile, though it can be played,
    // answers false.
    EXPECT_EQ(t->IsActive(), c == 'a') << n;
    out += c;
  }
  return out;
}

TEST_F(MenusTest, GroupTileLookAndTextsFollowTheStarsAndThePaidList) {
  struct Case {
    const char* what;
    Progress progress;
    LevelGroup group;
    Look look;
    const char* stars;
    const char* needed;
  };
  // The two totals sit on either side of the 6 stars Enemies needs: 3 + 2 = 5 and 3 + 3 = 6.
  Progress five, six, enemiesBought;
  five.stars = {{"Intro/1", 3}, {"Intro/2", 2}};
  six.stars = {{"Intro/1", 3}, {"Intro/2", 3}};
  // Copied from six before the Enemies entries are added, so six itself stays without them.
  enemiesBought = six;
  enemiesBought.stars["Enemies/1"] = 2;
  enemiesBought.boughtGroups = {LevelGroup::Enemies};
  // The first text counts the group's own stars out of three per level, 12 for the four levels of
  // Intro and 15 for a group of five. The threshold is compared with stars from other groups too:
  // six earned in Intro make Enemies ready while its own text still reads 0/15.
  const Case cases[] = {
      {"Intro is free and open", {}, LevelGroup::Intro, Look::Open, "0/12", "0"},
      {"5 stars do not reach Enemies", five, LevelGroup::Enemies, Look::Blocked, "0/15", "6"},
      {"6 stars reach Enemies", six, LevelGroup::Enemies, Look::Ready, "0/15", "6"},
      {"6 stars do not reach VortexLand", six, LevelGroup::VortexLand, Look::Blocked, "0/15", "15"},
      {"bought Enemies with 2 of its stars", enemiesBought, LevelGroup::Enemies, Look::Open, "2/15", "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open("LevelGroupsMenu", c.progress);
    LevelsGroupUIController* t = GroupTile(c.group);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Shown(*t), c.look);
    EXPECT_EQ(t->_starsText->text, c.stars);
    EXPECT_EQ(t->_starsNeededText->text, c.needed);
  }
}

// Follows one purchase from the tap to the end of the animation. The steps depend on each other:
// the later heights are measured against the one read just after the tap, and the tile opens only
// once the lock is gone.
TEST_F(MenusTest, TheGroupsMenuAfterIntroSellsEnemiesAndATapOnUnlockBuysItAndDropsTheLock) {
  Open("LevelGroupsMenu", AllIntroPassedWithThreeStars());
  LevelsGroupUIController* intro = GroupTile(LevelGroup::Intro);
  LevelsGroupUIController* enemies = GroupTile(LevelGroup::Enemies);
  ASSERT_TRUE(intro && enemies);
  EXPECT_EQ(Shown(*intro), Look::Open);
  EXPECT_EQ(intro->_starsText->text, "12/12");
  EXPECT_EQ(Shown(*enemies), Look::Ready);
  // Twelve stars from Intro pass the 6 for Enemies but not the 15 for VortexLand.
  EXPECT_EQ(Shown(*GroupTile(LevelGroup::VortexLand)), Look::Blocked);
  EXPECT_EQ(Shown(*GroupTile(LevelGroup::CircleWorld)), Look::Blocked);

  // A tap on a group for sale opens nothing.
  Tap(GroupTile(LevelGroup::VortexLand)->_blockedGroup->transform().parent()->gameObject());
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/LevelGroupsMenu.json");

  // The pointer is taken while the lock is visible and used until after it has been hidden.
  GameObject* lock = enemies->_lock.get();
  ASSERT_NE(lock, nullptr);
  ASSERT_TRUE(lock->activeInHierarchy());
  Button* unlock = enemies->_readyToUnlockGroup->GetComponentInChildren<Button>();
  ASSERT_NE(unlock, nullptr) << "the ready look holds the unlock control";
  Tap(unlock->gameObject());
  // The purchase is stored at once on the tap, not when the animation ends, so leaving the menu
  // during the drop would not lose it.
  EXPECT_EQ(Prefs::GetString(ProgressStore::kPaidLevelGroupsKey), "Intro;Enemies");
  float y0 = lock->transform().position().y;  // where the drop starts (one frame in)
  EXPECT_FALSE(enemies->_openedGroup->activeSelf()) << "the open look waits for the drop";

  // Still in the early part of the curve: an InBack easing first moves against its direction, so a
  // fall begins with a rise.
  host().StepSeconds(0.45);
  EXPECT_GT(lock->transform().position().y, y0 + 20) << "InBack lifts the lock before it falls";
  EXPECT_TRUE(lock->activeSelf());

  // About 1.05 seconds after the tap the drop is over, the lock is hidden and the looks have
  // changed over.
  host().StepSeconds(0.6);
  // The wide tolerance allows for y0 having been read one frame into the movement and not at its
  // very start.
  EXPECT_NEAR(lock->transform().position().y, y0 - LevelsGroupUIController::kLockDrop, 30);
  EXPECT_FALSE(lock->activeSelf());
  EXPECT_TRUE(enemies->_openedGroup->activeSelf());
  EXPECT_FALSE(enemies->_readyToUnlockGroup->activeSelf());
  EXPECT_EQ(enemies->_starsText->text, "0/15") << "texts keep their values until the next load";

  // Unlocking again does nothing; the open tile now leads to the group's menu.
  enemies->UnlockLevelsMenu();
  // The group must not be entered a second time in the stored list.
  EXPECT_EQ(Prefs::GetString(ProgressStore::kPaidLevelGroupsKey), "Intro;Enemies");
  enemies->OpenLevelsMenu();
  host().Step();
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/Levels/Enemies/LevelsMenu.json");
}

TEST_F(MenusTest, LevelTileStatesFollowTheInGroupPredecessors) {
  struct Case {
    const char* what;
    Progress progress;
    const char* menu;
    std::vector<std::string> levels;
    const char* states;
  };
  Progress introHalf;
  // Listed in reverse, so the states cannot depend on the order in which levels were passed.
  introHalf.passed = {"Intro/2", "Intro/1"};
  Progress enemiesBought = AllIntroPassedWithThreeStars();
  enemiesBought.boughtGroups = {LevelGroup::Enemies};
  // Level 2 is left out on purpose, which makes level 3 passed without its predecessor being so.
  Progress enemiesGap = enemiesBought;
  enemiesGap.passed.push_back("Enemies/1");
  enemiesGap.passed.push_back("Enemies/3");
  const std::vector<std::string> intro{"Intro/1", "Intro/2", "Intro/3", "Intro/4"};
  const std::vector<std::string> enemies{"Enemies/1", "Enemies/2", "Enemies/3", "Enemies/4", "Enemies/5"};
  // A tile is open when it is first in its group or the level before it is passed; the first open
  // one not yet passed is selected. For "asiai": 1 is passed, 2 follows it and is selected, 3 is
  // shut because 2 is not passed, 4 is open because 3 is, and 5 waits for 4.
  const Case cases[] = {
      {"nothing passed", {}, "Scenes/Levels/Intro/LevelsMenu", intro, "siii"},
      {"two passed", introHalf, "Scenes/Levels/Intro/LevelsMenu", intro, "aasi"},
      {"all passed: no next level", AllIntroPassedWithThreeStars(), "Scenes/Levels/Intro/LevelsMenu", intro, "aaaa"},
      {"a group's first level needs no earlier group", enemiesBought, "Scenes/Levels/Enemies/LevelsMenu", enemies,
       "siiii"},
      {"a passed level after a gap: its child is open, itself not", enemiesGap, "Scenes/Levels/Enemies/LevelsMenu",
       enemies, "asiai"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.menu, c.progress);
    EXPECT_EQ(States(c.levels), c.states);
  }
}

// Stars fill the slots from the left, so two earned of three give true, true, false. A level
// without a stored result shows three empty slots.
TEST_F(MenusTest, LevelTileShowsItsNameAndItsBestStarsOutOfThePossibleOnes) {
  Progress p;
  p.stars = {{"Intro/1", 2}, {"Intro/2", 3}};
  Open("Scenes/Levels/Intro/LevelsMenu", p);
  struct Case {
    const char* level;
    const char* name;
    const char* title;
    std::vector<bool> earned;
  };
  const Case cases[] = {{"Intro/1", "1.", "First Flight", {true, true, false}},
                        {"Intro/2", "2.", "Fuel Stop", {true, true, true}},
                        {"Intro/4", "4.", "Guide Lanes", {false, false, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    LevelUIController* t = LevelTile(c.level);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->_text->text, c.name);
    ASSERT_TRUE(t->_title);
    EXPECT_EQ(t->_title->text, c.title);
    // Asserted before the row is taken by index, as is the slot count before the loop.
    ASSERT_EQ(t->_levelStarsUIs.size(), 1u);
    LevelStarsUIController& row = *t->_levelStarsUIs[0];
    EXPECT_EQ(row.Total, 3);
    ASSERT_EQ(row.SlotCount(), 3);
    for (size_t i = 0; i < 3; ++i) {
      // Each slot has two objects, one for an earned star and one for an empty place, and exactly
      // one of them must show.
      EXPECT_EQ(row._receivedStars[i]->activeSelf(), c.earned[i]) << "slot " << i;
      EXPECT_EQ(row._unreceivedStars[i]->activeSelf(), !c.earned[i]) << "slot " << i;
    }
  }
}

// On the fixture set of tests/data/menus, which holds Intro/1's scene and, on
// purpose, none for Intro/2: a catalogued level whose scene is missing.
TEST_F(MenusTest, TappingATileStartsItsLevelOrLogsAndStaysWhenItsSceneIsMissing) {
  // The level has to be known and its scene absent, otherwise the refusal would have another cause
  // than the one under test.
  ASSERT_NE(Levels::Get(LevelId("Intro/2")), nullptr) << "the level must be catalogued";
  Progress p;
  // Passing Intro/1 makes Intro/2 the next level, so its tile is selected and can be tapped.
  p.passed = {"Intro/1"};
  p.current = "Intro/1";
  Open("MissingLevel", p, 1080, 1920, true);
  ASSERT_TRUE(host().runtime().ResolveScene("Scenes/Levels/Intro/2").empty())
      << "the fixture set lacks Intro/2's scene";
  ASSERT_FALSE(host().runtime().ResolveScene("Scenes/Levels/Intro/1").empty());

  LevelUIController* missing = LevelTile("Intro/2");
  ASSERT_NE(missing, nullptr);
  ASSERT_EQ(missing->_state, UILevelState::_selected);
  // Emptied so that the warning looked for below can only come from the tap.
  host().log().Clear();
  // The button is taken from the look that is showing, since each look has its own.
  Tap(missing->_selectedLevel->GetComponentInChildren<Button>()->gameObject());
  host().Step();
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/MissingLevel.json");
  EXPECT_TRUE(host().log().Contains("cannot be started", LogKind::Warning));
  // Otherwise the stored current level would point at one that cannot be opened.
  EXPECT_EQ(Prefs::GetString("progress.level.current"), "Intro/1") << "a level that cannot open is not stored";
  EXPECT_EQ(missing->_state, UILevelState::_selected);
  EXPECT_TRUE(missing->_selectedLevel->activeSelf());

  // The tile of a level whose scene is there starts it.
  LevelUIController* present = LevelTile("Intro/1");
  ASSERT_NE(present, nullptr);
  // Intro/1 is passed, so its tile is active, not selected, and the button is taken from that
  // look.
  ASSERT_EQ(present->_state, UILevelState::_active);
  Tap(present->_activeLevel->GetComponentInChildren<Button>()->gameObject());
  host().Step();
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/Levels/Intro/1.json");
}

}  // namespace
}  // namespace wf::test
