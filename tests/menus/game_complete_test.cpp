// The groups menu once the last level of the chain is passed: the closing look
// with the total of stars out of 57, on the real menu scene.
#include "MenusFixture.h"

#include "levels/Levels.h"
#include "menus/GameCompleteUIController.h"
#include "menus/LevelsGroupUIController.h"

namespace wf::test {
namespace {

// Every level in the order of play, up to and including `upTo`.
std::vector<std::string> ChainUpTo(const std::string& upTo) {
  std::vector<std::string> out;
  for (const LevelsTreeNode* n = &Levels::TreeRoot();; n = n->NextNodes.front()) {
    out.push_back(n->LevelId.ToString());
    if (out.back() == upTo || n->NextNodes.empty()) break;
  }
  return out;
}

TEST_F(MenusTest, TheGroupsMenuShowsTheGameCompleteOnceTheLastLevelIsPassed) {
  EXPECT_EQ(GameCompleteUIController::LastLevel().ToString(), "CircleWorld/5");
  EXPECT_EQ(GameCompleteUIController::PossibleStars(), 57);
  const std::vector<LevelGroup> allBought{LevelGroup::Enemies, LevelGroup::VortexLand, LevelGroup::CircleWorld};
  struct Case {
    const char* what;
    std::string upTo;  // passed in order of play up to this level
    int missing;       // stars short of three in as many levels
    bool complete, allStars;
    const char* total;
  } cases[] = {
      {"Intro done", "Intro/4", 0, false, false, "12/57"},
      {"one level short", "CircleWorld/4", 0, false, false, "54/57"},
      {"the last level passed, every star", "CircleWorld/5", 0, true, true, "57/57"},
      {"the last level passed, stars missing", "CircleWorld/5", 7, true, false, "50/57"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Progress p;
    p.passed = ChainUpTo(c.upTo);
    p.current = c.upTo;
    int missing = c.missing;
    for (auto& n : p.passed) {
      p.stars[n] = 3 - (missing > 0 ? 1 : 0);
      missing = std::max(0, missing - 1);
    }
    if (c.upTo.rfind("CircleWorld", 0) == 0) p.boughtGroups = allBought;
    Open("LevelGroupsMenu", p);
    auto panel = FindObjectsOfType<GameCompleteUIController>(true);
    ASSERT_EQ(panel.size(), 1u);
    const GameCompleteUIController& g = *panel[0];
    EXPECT_EQ(g._completeLook->activeSelf(), c.complete);
    EXPECT_EQ(g._playingLook->activeSelf(), !c.complete);
    EXPECT_EQ(g._allStarsLook->activeInHierarchy(), c.complete && c.allStars);
    EXPECT_EQ(g._starsLeftLook->activeInHierarchy(), c.complete && !c.allStars);
    EXPECT_EQ(g._starsText->text, c.total);
    if (c.complete) {
      for (auto* tile : FindObjectsOfType<LevelsGroupUIController>(true))
        EXPECT_TRUE(tile->_openedGroup->activeSelf()) << ToString(tile->_group) << " is open";
    }
  }
}

}  // namespace
}  // namespace wf::test
