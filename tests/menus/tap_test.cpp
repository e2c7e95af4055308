// A quick tap on a real button: on a phone a long frame can bring the press and
// the release of a tap in one frame. Such a tap must click the button as one
// spread over two frames does, for the mouse and for a finger alike, and the
// button must not be left looking pressed.
#include <gtest/gtest.h>

#include <string>

#include "feedback/LevelHint.h"
#include "hud/PauseMenu.h"
#include "platform/host/InputScript.h"
#include "tests/menus/MenusFixture.h"

namespace wf::test {
namespace {

class Taps : public MenusTest {
protected:
  /// Plays a tap on `go` through an input script: the press on the next frame,
  /// the release `gap` frames later (0: in the same frame).
  void ScriptedTap(GameObject& go, bool touch, int gap) {
    Vector2 at = Centre(go);
    int down = host().frame() + 1;
    auto event = [&](const char* type, int frame) {
      return std::string(R"({ "frame": )") + std::to_string(frame) + R"(, "type": ")" + type + R"(", "finger": 3, "x": )" +
             std::to_string(at.x) + R"(, "y": )" + std::to_string(at.y) + " }";
    };
    std::string text = std::string(R"({ "events": [ )") + event(touch ? "touch-down" : "mouse-down", down) + ", " +
                       event(touch ? "touch-up" : "mouse-up", down + gap) + " ] }";
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(text, "tap.json", script, error)) << error;
    host().SetInput(script);
    host().Step(gap + 1);
  }
};

TEST_F(Taps, AQuickTapClicksMenuAndPauseButtonsWhateverFramesItSpans) {
  struct Case {
    const char* name;
    bool touch;
    int gap;  // frames from press to release
  };
  const Case cases[] = {{"mouse, same frame", false, 0},
                        {"mouse, next frame", false, 1},
                        {"touch, same frame", true, 0},
                        {"touch, next frame", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);

    // A menu button: Back on a level group's menu leads to the groups.
    Open("Scenes/Levels/Intro/LevelsMenu", Progress{});
    ScriptedTap(Object("Canvas/SafeArea/Back"), c.touch, c.gap);
    host().Step();
    EXPECT_EQ(ActiveScene(), "Assets/Scenes/LevelGroupsMenu.json");

    // The pause button in a level opens the pause menu and shows unpressed.
    Open("Scenes/Levels/Intro/2", Progress{}, 720, 1280);
    if (LevelHint* hint = LevelHint::InScene(); hint && hint->IsOpen()) hint->Close();
    host().StepSeconds(0.5);
    GameObject& pause = Object("HUD/Pause Button");
    ScriptedTap(pause, c.touch, c.gap);
    host().Step();
    ASSERT_TRUE(PauseMenu::Find());
    EXPECT_TRUE(PauseMenu::Find()->IsOpen());
    auto* button = pause.GetComponent<Button>();
    ASSERT_TRUE(button);
    EXPECT_NE(button->currentSelectionState(), SelectionState::Pressed);
  }
}

}  // namespace
}  // namespace wf::test
