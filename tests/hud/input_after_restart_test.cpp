// A new press right after the level starts again (the pause panel's Restart,
// the victory screen's Restart) or right after the hint card's "Got it!" is
// the player's: the slingshot kicks as it does at any other time. The press,
// the pull and the release may come spread over frames, or all in one long
// frame (a hitch, a window that stalled while the pointer moved): the kick is
// the same either way. A finger held down through the reload is no pull
// (play_feedback_test).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "control/SlingshotForceProcessor.h"
#include "feedback/LevelHint.h"
#include "hud/PauseMenu.h"
#include "hud/UIManager.h"
#include "tests/menus/MenusFixture.h"

namespace wf::test {
namespace {

using Kind = PointerEvent::Kind;

class InputAfter : public MenusTest {
public:
  // The table below drives the fixture from outside.
  using MenusTest::host;
  using MenusTest::Object;
  using MenusTest::Tap;

  SlingshotForceProcessor* Sling() { return FindObjectOfType<SlingshotForceProcessor>(); }

  /// Intro 2 on a first play: its hint card is open.
  void OpenLevel() {
    Open("Scenes/Levels/Intro/2", Progress{}, 720, 1280);
    ASSERT_TRUE(LevelHint::InScene() && LevelHint::InScene()->IsOpen());
  }
  /// Taps "Got it!" as a player does (press and release in one frame, as a
  /// quick click in a window comes).
  void TapGotIt() {
    Transform* button = LevelHint::InScene()->transform().Find("Card Rim/Card/Close");
    ASSERT_NE(button, nullptr);
    const Vector2 at = Centre(button->gameObject());
    host().Queue({Kind::MouseDown, 0, at});
    host().Queue({Kind::MouseUp, 0, at});
    host().Step();
    ASSERT_FALSE(LevelHint::InScene()->IsOpen());
  }
  void Key(KeyCode key) {
    PointerEvent e;
    e.kind = Kind::KeyDown;
    e.key = key;
    host().Queue(e);
    host().Step();
  }
  /// Runs frames until the level has been loaded anew.
  void AwaitReload() {
    Ref<SlingshotForceProcessor> old(Sling());
    for (int i = 0; i < 10 && old; ++i) host().Step();
    ASSERT_FALSE(old) << "the level was not loaded again";
    ASSERT_NE(Sling(), nullptr);
  }
  /// A pull from below the ship downwards, along `path` (press at the first
  /// point, release at the last), one event a frame or all in one frame. The
  /// kick the release queued; zero when none was.
  Vector2 Flick(bool oneFrame, const std::vector<Vector2>& path = {{360, 400}, {360, 370}, {360, 340}, {360, 310}}) {
    host().Queue({Kind::MouseDown, 0, path.front()});
    if (!oneFrame) host().Step();
    for (size_t i = 1; i < path.size(); ++i) {
      host().Queue({Kind::MouseMove, 0, path[i]});
      if (!oneFrame) host().Step();
    }
    host().Queue({Kind::MouseUp, 0, path.back()});
    // The engine takes a queued kick in the next frame's physics step.
    for (int i = 0; i < 6; ++i) {
      host().Step();
      if (SlingshotForceProcessor* s = Sling(); s && !s->Kicks.empty()) return s->Kicks.back();
    }
    return {};
  }
};

TEST_F(InputAfter, APullRightAfterARestartOrTheHintsGotItKicksAsAnyOtherDoes) {
  OpenLevel();
  TapGotIt();
  host().StepSeconds(0.5);
  const Vector2 kick = Flick(false);
  ASSERT_GT(kick.y, 0.5f) << "a pull downwards kicks the ship up";
  EXPECT_NEAR(kick.x, 0, 1e-4);

  struct Case {
    const char* what;
    std::function<void(InputAfter&)> before;  // ends on the first frame it leaves input to the player
  };
  const Case cases[] = {
      {"the first pull after Got it!", [](InputAfter& t) { t.TapGotIt(); }},
      {"0.3 s after Got it!",
       [](InputAfter& t) {
         t.TapGotIt();
         t.host().StepSeconds(0.3);
       }},
      {"a pull after another pull",
       [](InputAfter& t) {
         t.TapGotIt();
         t.host().StepSeconds(0.5);
         EXPECT_GT(t.Flick(false, {{300, 640}, {200, 640}}).x, 0.5f) << "a pull to the left kicks right";
       }},
      {"the first frame after the pause panel's Restart",
       [](InputAfter& t) {
         t.TapGotIt();
         t.host().StepSeconds(0.5);
         t.Key(KeyCode::Escape);
         ASSERT_TRUE(PauseMenu::Find()->IsOpen());
         t.Tap(t.Object("HUD/Pause Panel/Card/Restart"));
         t.AwaitReload();
       }},
      {"0.3 s after the pause panel's Restart",
       [](InputAfter& t) {
         t.TapGotIt();
         t.host().StepSeconds(0.5);
         t.Key(KeyCode::Escape);
         t.Tap(t.Object("HUD/Pause Panel/Card/Restart"));
         t.AwaitReload();
         t.host().StepSeconds(0.3);
       }},
      {"the first frame after the victory screen's Restart",
       [](InputAfter& t) {
         t.TapGotIt();
         t.host().StepSeconds(0.5);
         UIManager::ShowVictoryScreen(FindWithTag("Player"));
         t.host().StepSeconds(0.5);
         t.Tap(t.Object("VictoryScreen/Card/Restart"));
         t.AwaitReload();
       }},
  };
  for (const Case& c : cases)
    for (bool oneFrame : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (oneFrame ? ", the whole pull in one frame" : ", one event a frame"));
      OpenLevel();
      c.before(*this);
      if (HasFatalFailure()) return;
      const Vector2 got = Flick(oneFrame);
      EXPECT_NEAR(got.x, kick.x, 1e-4);
      EXPECT_NEAR(got.y, kick.y, 1e-4);
    }
}

}  // namespace
}  // namespace wf::test
