// Pause in a real level: every way in (the HUD button, the window losing
// focus, the window hidden, each back key) stops game time and keeps the
// pointer away from the slingshot; resuming puts back exactly the time scale
// there was, a pull under way included. Nothing resumes by itself.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "control/SlingshotForceProcessor.h"
#include "feedback/LevelHint.h"
#include "hud/PauseMenu.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "resources/Tank.h"
#include "settings/SettingsPanel.h"
#include "tests/menus/MenusFixture.h"

namespace wf::test {
namespace {

class Pause : public MenusTest {
public:
  // The tables below drive the fixture from outside.
  using MenusTest::ActiveScene;
  using MenusTest::host;
  using MenusTest::Object;
  using MenusTest::Tap;

  void OpenLevel(int width = 720, int height = 1280) {
    Open("Scenes/Levels/Intro/2", Progress{}, width, height);
    // The level's one-time hint shows on a first play; it is closed as a
    // player would before flying.
    if (LevelHint* hint = LevelHint::InScene(); hint && hint->IsOpen()) hint->Close();
    host().StepSeconds(0.5);
  }
  PauseMenu& Menu() { return *PauseMenu::Find(); }
  SlingshotForceProcessor& Sling() { return *FindObjectOfType<SlingshotForceProcessor>(); }
  GameObject& Ship() { return *FindWithTag("Player"); }
  int Fuel() { return FindPlayerTank(UnitType::Fuel)->Quantity; }
  void Mouse(PointerEvent::Kind k, Vector2 at) {
    host().Queue({k, 0, at});
    host().Step();
  }
  void Key(KeyCode key) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::KeyDown;
    e.key = key;
    host().Queue(e);
    host().Step();
  }
  /// Presses in open space below the ship and pulls down: a pull under way.
  void StartPull() {
    Mouse(PointerEvent::Kind::MouseDown, {360, 300});
    Mouse(PointerEvent::Kind::MouseMove, {360, 200});
    ASSERT_TRUE(Sling().isKickPreparing());
  }
};

struct Way {
  const char* name;
  std::function<void(Pause&)> pause;
  bool tapsTheScreen;  // needs the pointer, so a pull cannot be under way
};

// Test names in CTest carry the printed parameter: its name, not its bytes.
void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class PauseWays : public Pause, public ::testing::WithParamInterface<std::tuple<Way, bool>> {};

TEST_P(PauseWays, StopsGameTimeAndInputAndResumesTheExactTimeScale) {
  const auto& [way, pulling] = GetParam();
  OpenLevel();
  if (pulling) StartPull();
  const float before = Time::timeScale();
  EXPECT_FLOAT_EQ(before, pulling ? Sling().timeScale : 1.0f);

  way.pause(*this);
  ASSERT_TRUE(Menu().IsOpen());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_GT(Object("HUD/Pause Panel").GetComponent<CanvasGroup>()->alpha, 0.5f) << "the panel shows";

  // Game time stands: the ship does not move, routines and physics wait.
  const Vector3 at = Ship().transform().position();
  const double t = Time::time();
  const int fuel = Fuel();
  if (pulling) {
    // The finger stays down and wanders: the pull does not follow it.
    const float distance = Sling().distance();
    Mouse(PointerEvent::Kind::MouseMove, {200, 100});
    EXPECT_EQ(Sling().distance(), distance);
  } else {
    // A pull attempt on the panel's dim background reaches no slingshot.
    Mouse(PointerEvent::Kind::MouseDown, {360, 100});
    Mouse(PointerEvent::Kind::MouseMove, {360, 40});
    Mouse(PointerEvent::Kind::MouseUp, {360, 40});
    EXPECT_FALSE(Sling().isKickPreparing());
  }
  host().StepSeconds(1);
  EXPECT_EQ(Ship().transform().position(), at);
  EXPECT_EQ(Time::time(), t);
  EXPECT_EQ(Fuel(), fuel) << "no kick was paid for";

  // Coming back to the window does not resume.
  host().runtime().ApplicationFocus(true);
  host().runtime().ApplicationPause(false);
  host().Step(5);
  EXPECT_TRUE(Menu().IsOpen());

  Key(KeyCode::Escape);  // the second back press resumes
  EXPECT_FALSE(Menu().IsOpen());
  EXPECT_EQ(Time::timeScale(), before) << "exactly the scale there was";
  if (pulling) {
    // The finger never left: the pull goes on and its release kicks.
    EXPECT_TRUE(Sling().isKickPreparing());
    Mouse(PointerEvent::Kind::MouseUp, {200, 100});
    host().Step(2);
    EXPECT_LT(Fuel(), fuel) << "the release after the pause kicked";
    EXPECT_EQ(Time::timeScale(), 1.0f);
  } else {
    host().StepSeconds(0.2);
    EXPECT_GT(Time::time(), t) << "the game runs again";
  }
}

const Way kWays[] = {
    {"PauseButton", [](Pause& p) { p.Tap(p.Object("HUD/Pause Button")); }, true},
    {"FocusLost", [](Pause& p) { p.host().runtime().ApplicationFocus(false); }, false},
    {"WindowHidden", [](Pause& p) { p.host().runtime().ApplicationPause(true); }, false},
    {"Escape", [](Pause& p) { p.Key(KeyCode::Escape); }, false},
    {"PhoneBack", [](Pause& p) { p.Key(KeyCode::AppBack); }, false},
    {"Backspace", [](Pause& p) { p.Key(KeyCode::Backspace); }, false},
};

// Every way with and without a pull under way, but the button: the pointer
// that would tap it is the one pulling.
std::vector<std::tuple<Way, bool>> Cases() {
  std::vector<std::tuple<Way, bool>> out;
  for (const Way& w : kWays) {
    out.emplace_back(w, false);
    if (!w.tapsTheScreen) out.emplace_back(w, true);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Ways, PauseWays, ::testing::ValuesIn(Cases()), [](const auto& test) {
  return std::string(std::get<0>(test.param).name) + (std::get<1>(test.param) ? "_DuringAPull" : "");
});

TEST_F(Pause, AFingerLiftedWhilePausedEndsThePullWithoutAKick) {
  OpenLevel();
  StartPull();
  host().runtime().ApplicationFocus(false);
  Mouse(PointerEvent::Kind::MouseUp, {360, 200});
  const int fuel = Fuel();
  const Vector2 velocity = Ship().GetComponent<Rigidbody2D>()->velocity();
  Tap(Object("HUD/Pause Panel/Card/Resume"));
  host().Step(3);
  EXPECT_FALSE(Menu().IsOpen());
  EXPECT_FALSE(Sling().isKickPreparing());
  EXPECT_EQ(Time::timeScale(), 1.0f) << "the pull ended with the finger";
  EXPECT_EQ(Fuel(), fuel) << "neither the lifted finger nor the tap on Resume kicked";
  EXPECT_EQ(Ship().GetComponent<Rigidbody2D>()->velocity(), velocity * 1.0f) << "no impulse";
}

TEST_F(Pause, ThePanelsWaysOutLeaveGameTimeRunning) {
  struct Case {
    const char* button;
    const char* scene;
  };
  for (const Case& c : {Case{"Restart", "Assets/Scenes/Levels/Intro/2.json"},
                        Case{"Levels", "Assets/Scenes/Levels/Intro/LevelsMenu.json"},
                        Case{"LevelGroups", "Assets/Scenes/LevelGroupsMenu.json"}}) {
    SCOPED_TRACE(c.button);
    OpenLevel();
    StartPull();  // a pull under way does not outlive the level either
    Key(KeyCode::Escape);
    ASSERT_TRUE(Menu().IsOpen());
    Tap(Object(std::string("HUD/Pause Panel/Card/") + c.button));
    host().Step(2);
    EXPECT_EQ(ActiveScene(), c.scene);
    EXPECT_EQ(Time::timeScale(), 1.0f);
  }
}

TEST_F(Pause, TheHintButtonShowsTheLevelsHintAgainOverThePausedGame) {
  OpenLevel();
  LevelHint& hint = *LevelHint::InScene();
  ASSERT_FALSE(hint.IsOpen());
  Key(KeyCode::Escape);
  ASSERT_TRUE(Object("HUD/Pause Panel/Card/Hint").activeSelf()) << "a level with a hint offers it";
  Tap(Object("HUD/Pause Panel/Card/Hint"));
  EXPECT_TRUE(hint.IsOpen());
  EXPECT_TRUE(Menu().IsOpen());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Key(KeyCode::Escape);  // the card first
  EXPECT_FALSE(hint.IsOpen());
  EXPECT_TRUE(Menu().IsOpen()) << "back at the panel, still paused";
  Key(KeyCode::Escape);
  EXPECT_FALSE(Menu().IsOpen());
  EXPECT_EQ(Time::timeScale(), 1.0f);

  // A level without a hint has no Hint button.
  Open("Scenes/Levels/VortexLand/2", Progress{}, 720, 1280);
  host().Step();
  EXPECT_EQ(LevelHint::InScene(), nullptr);
  EXPECT_FALSE(Object("HUD/Pause Panel/Card/Hint").activeSelf());
}

TEST_F(Pause, TheSettingsButtonOpensTheSettingsOverThePausedGame) {
  OpenLevel();
  Key(KeyCode::Escape);
  ASSERT_TRUE(Object("HUD/Pause Panel/Card/Settings").activeSelf()) << "wired to the settings panel";
  Tap(Object("HUD/Pause Panel/Card/Settings"));
  ASSERT_NE(SettingsPanel::Current(), nullptr);
  EXPECT_TRUE(Menu().IsOpen());
  Tap(Object("SettingsPanel/Dialog/Music"));
  EXPECT_FALSE(Audio::musicOn());
  EXPECT_EQ(Time::timeScale(), 0.0f) << "still paused under the settings";
  Tap(Object("SettingsPanel/Dialog/Done"));
  EXPECT_EQ(SettingsPanel::Current(), nullptr);
  EXPECT_TRUE(Menu().IsOpen()) << "back at the pause panel";
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(Pause, TheVictoryScreenCannotBePaused) {
  OpenLevel();
  GameManager::instance()->CompleteLevel(0);
  host().StepSeconds(0.5);
  host().runtime().ApplicationFocus(false);
  host().Step();
  EXPECT_FALSE(Menu().IsOpen());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace wf::test
