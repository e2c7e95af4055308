// The levels menu scroller: which level it scrolls to, which tile stands for
// it, and how far the list may move.
#include "MenusFixture.h"

#include "menus/LevelUIController.h"
#include "menus/Scroller.h"
#include "platform/scene/Runtime.h"

namespace wf::test {
namespace {

/// The row's centre relative to the visible window: 0 at its bottom, 1 at its top.
float PlaceInWindow(const std::string& level) {
  // Needs an open levels menu with a Scroller in it, since the scroller is used without a check.
  auto* scroller = FindObjectOfType<Scroller>();
  RectTransform* view = scroller->_scrollRect->GetComponent<RectTransform>();
  for (auto* t : FindObjectsOfType<LevelUIController>())
    if (t->LevelId().ToString() == level) {
      // The tile's parent is its row. Its position is taken into the window's own space, where r.y
      // is the bottom edge: with r.y -400, height 800 and the row at 200, the result is (200 +
      // 400) / 800 = 0.75.
      Vector3 row = view->transform().InverseTransformPoint(t->transform().parent()->position());
      Rect r = view->rect();
      return (row.y - r.y) / r.height;
    }
  ADD_FAILURE() << "no tile for " << level;
  // Lies outside the range the caller accepts, so a missing tile also fails there.
  return -1;
}

TEST_F(MenusTest, ScrollerBringsTheLevelToPlayNextIntoViewOnce) {
  struct Case {
    const char* what;
    const char* current;
    std::vector<std::string> passed;
    const char* menu;
    const char* target;
  };
  const std::vector<std::string> vortex{"VortexLand/1", "VortexLand/2", "VortexLand/3", "VortexLand/4", "VortexLand/5"};
  // The level after the current one wins if this menu holds it. If not, the current level itself
  // is taken when it is here: after Enemies/5 comes another group, so Enemies/5 stays. With
  // Intro/2 current and all of VortexLand passed, neither applies and the last tile is chosen.
  const Case cases[] = {
      {"the next level, in the group", "Enemies/2", {}, "Enemies", "Enemies/3"},
      {"the next level is in another group", "Enemies/5", {}, "Enemies", "Enemies/5"},
      {"the current level's next one opens this group", "Intro/4", {}, "Enemies", "Enemies/1"},
      {"every level passed: the last one", "Intro/2", vortex, "VortexLand", "VortexLand/5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Progress p;
    p.current = c.current;
    p.passed = c.passed;
    p.boughtGroups = {LevelGroup::Enemies, LevelGroup::VortexLand};
    // A short screen, where the list is longer than its window.
    Open(std::string("Scenes/Levels/") + c.menu + "/LevelsMenu", p, 1536, 2048);
    EXPECT_TRUE(host().log().Contains(std::string("Scroller: targetLevel ") + c.target, LogKind::Info));
    float place = PlaceInWindow(c.target);
    // The row's centre must be inside the window with a margin of a twentieth of its height at
    // either end.
    EXPECT_GT(place, 0.05f);
    EXPECT_LT(place, 0.95f);
    auto* content = FindObjectOfType<Scroller>()->_contentPanel.get();
    float y = content->anchoredPosition().y;
    EXPECT_LE(y, 0) << "the content only moves towards lower y";
    // The lower limit is window height minus content height. A window of 800 and content of 1200
    // give -400, the point where the far end just reaches the window's edge.
    EXPECT_GE(y, content->GetComponentInParent<ScrollRect>()->GetComponent<RectTransform>()->rect().height -
                     content->rect().height - 0.01f)
        << "never past the content's far end";
    // If the scroller kept working in later frames, it would pull the list back from wherever the
    // player had moved it.
    host().Step(5);
    EXPECT_EQ(content->anchoredPosition().y, y) << "one shot";
  }
}

TEST_F(MenusTest, ScrollerKeepsAListShorterThanItsWindowInPlace) {
  Progress p;
  p.current = "Intro/4";  // its row is the list's last
  Open("Scenes/Levels/Intro/LevelsMenu", p, 1080, 1920);
  auto* scroller = FindObjectOfType<Scroller>();
  // Asserted first, because a list longer than its window would make the check for zero below
  // meaningless.
  ASSERT_LE(scroller->_contentPanel->rect().height, scroller->_scrollRect->GetComponent<RectTransform>()->rect().height)
      << "the Intro list fits a 1080x1920 screen";
  // The target is still chosen as usual; only the movement is left out.
  EXPECT_TRUE(host().log().Contains("Scroller: targetLevel Intro/4", LogKind::Info));
  EXPECT_EQ(scroller->_contentPanel->anchoredPosition().y, 0);
}

TEST_F(MenusTest, ScrollerTileChoiceForATargetWithoutATile) {
  Open("Navigator", {}, 720, 1280, true);
  std::vector<LevelUIController*> tiles;
  // Made in code, never started: their states are what the cases say.
  auto tile = [&](const char* level, UILevelState state) {
    // No frame is stepped after this, so the states set here hold until the choice is made.
    auto* t = host().runtime().CreateObject(level)->AddComponent<LevelUIController>();
    t->_levelId = LevelId(level);
    t->_state = state;
    return t;
  };
  auto* a1 = tile("Intro/1", UILevelState::_active);
  auto* a2 = tile("Intro/2", UILevelState::_active);
  auto* s3 = tile("Intro/3", UILevelState::_selected);
  auto* i4 = tile("Intro/4", UILevelState::_inactive);
  // A second tile for Intro/2, to show that the first match is returned whatever its state.
  auto* dup2 = tile("Intro/2", UILevelState::_inactive);
  struct Case {
    const char* what;
    std::vector<LevelUIController*> tiles;
    std::optional<LevelId> target;
    LevelUIController* chosen;
  };
  // Playable means _active only: with Intro/1 and Intro/2 active and Intro/3 selected, a missing
  // target gives Intro/2, not the selected tile after it.
  const Case cases[] = {
      {"the first tile of the target", {a1, a2, s3, dup2}, LevelId("Intro/2"), a2},
      {"no tile: the last playable one", {a1, a2, s3, i4}, LevelId("Enemies/1"), a2},
      {"no target at all: the last playable one", {a1, s3}, std::nullopt, a1},
      {"nothing playable: the last one", {s3, i4}, LevelId("Enemies/1"), i4},
      {"no tiles", {}, LevelId("Intro/1"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Scroller::ChooseTile(c.tiles, c.target), c.chosen);
  }
}

}  // namespace
}  // namespace wf::test
