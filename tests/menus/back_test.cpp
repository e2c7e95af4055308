// The back key (Escape, Backspace, the phone's back key) from every kind of
// screen: one step back each press, an open panel or popup first.
#include <gtest/gtest.h>

#include <functional>

#include "feedback/IntroTutorial.h"
#include "feedback/LevelHint.h"
#include "hud/FaderPanel.h"
#include "hud/PauseMenu.h"
#include "menus/MenuBackButton.h"
#include "navigation/BackNavigation.h"
#include "settings/SettingsPanel.h"
#include "tests/menus/MenusFixture.h"

namespace wf::test {
namespace {

// Plays the menus and levels headless and checks what each back press closes, opens or leaves
// alone. A table entry gives a scene, the stored progress, an optional set-up and a list of steps;
// the scene is opened once and the steps run in order, so each press starts from the state the
// last one left. The fixture sends the input and answers the questions the table's lambdas ask
// about the running game. Two more tests cover the back buttons on screen.
class Back : public MenusTest {
public:
  // The tables below drive the fixture from outside.
  using MenusTest::ActiveScene;
  using MenusTest::host;
  using MenusTest::Object;
  using MenusTest::Tap;

  // Sends only a key-down, with no release, so the back step must act on the press itself.
  void Press(KeyCode key = KeyCode::Escape) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::KeyDown;
    e.key = key;
    host().Queue(e);
    host().Step();
    host().Step();  // a scene load asked for lands at the end of the frame
  }
  bool Shown(const std::string& panel) { return Object(panel).GetComponent<FaderPanel>()->shown(); }
  bool Paused() { return PauseMenu::IsGamePaused(); }
  // A scene without a hint has no LevelHint to ask and counts as not shown.
  bool HintShown() { return LevelHint::InScene() && LevelHint::InScene()->IsOpen(); }
  // A scene without the popup counts as not shown; where there is one, its own active flag
  // decides.
  bool PopupShown() {
    auto* popup = FindObjectOfType<IntroPopupController>(true);
    return popup && popup->gameObject().activeSelf();
  }
};

struct Step {
  KeyCode key;
  // Evaluated once, after the press and its two frames.
  std::function<bool(Back&)> expect;
  const char* what;
};
struct Screen {
  const char* name;
  const char* scene;
  // Written to a fresh store before the scene loads; {} means nothing passed and no current level
  // stored.
  Progress progress;
  std::function<void(Back&)> setUp;  // may be empty
  std::vector<Step> steps;
};

// Test names in CTest carry the printed parameter: its name, not its bytes.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

// Adds the parameter to the fixture here rather than in Back, so that Back itself still serves the
// plain TEST_F tests below.
class BackFrom : public Back, public ::testing::WithParamInterface<Screen> {};

TEST_P(BackFrom, EachPressGoesOneStepBack) {
  const Screen& s = GetParam();
  Open(s.scene, s.progress, 720, 1280);
  host().StepSeconds(0.3);
  // An entry given as nullptr makes an empty function, and calling one would throw.
  if (s.setUp) s.setUp(*this);
  int i = 0;
  for (const Step& step : s.steps) {
    SCOPED_TRACE(std::string("press ") + std::to_string(++i) + ": " + step.what);
    Press(step.key);
    // A failed step does not end the test, so later steps may fail only because the state is
    // already off; read the first failure first.
    EXPECT_TRUE(step.expect(*this));
  }
}

// ActiveScene gives the full asset path with its extension, whereas Open is given the short form,
// such as "LevelGroupsMenu".
const auto kGroupsMenu = [](Back& b) { return b.ActiveScene() == "Assets/Scenes/LevelGroupsMenu.json"; };

// An open hint takes the first back press for itself, as the LevelWithItsHintShown entry checks.
// Entries that are about pausing or victory close it beforehand.
const auto kCloseHint = [](Back& b) {
  if (b.HintShown()) LevelHint::InScene()->Close();
};

// The entries mix Escape, Backspace and AppBack because all three must act alike. Steps that
// resume also check that the time scale is back at 1, since a hidden panel alone would not show
// that the game runs again.
const Screen kScreens[] = {
    {"Level",
     "Scenes/Levels/Intro/2",
     {},
     kCloseHint,
     {{KeyCode::Escape, [](Back& b) { return b.Paused(); }, "opens the pause panel"},
      {KeyCode::AppBack, [](Back& b) { return !b.Paused() && Time::timeScale() == 1; }, "resumes"},
      {KeyCode::Backspace, [](Back& b) { return b.Paused(); }, "pauses again"}}},
    {"LevelWithTutorialPopup",
     "Scenes/Levels/Intro/1",
     {},
     nullptr,
     {{KeyCode::Escape, [](Back& b) { return !b.PopupShown() && !b.Paused(); }, "closes the popup, no pause"},
      {KeyCode::Escape, [](Back& b) { return b.Paused(); }, "then pauses"}}},
    {"LevelWithItsHintShown",
     "Scenes/Levels/Intro/3",
     {},
     nullptr,
     {{KeyCode::Backspace, [](Back& b) { return !b.HintShown() && !b.Paused(); }, "closes the hint, no pause"},
      {KeyCode::Escape, [](Back& b) { return b.Paused(); }, "then pauses"}}},
    {"VictoryScreen",
     "Scenes/Levels/Intro/2",
     {},
     [](Back& b) {
       kCloseHint(b);
       // Ends the level directly instead of playing it, then lets half a second pass before the
       // back key is pressed.
       GameManager::instance()->CompleteLevel(0);
       b.host().StepSeconds(0.5);
     },
     {{KeyCode::AppBack, [](Back& b) { return b.ActiveScene() == "Assets/Scenes/Levels/Intro/LevelsMenu.json"; },
       "the level is over: its levels menu"}}},
    {"LevelsMenu", "Scenes/Levels/Intro/LevelsMenu", {}, nullptr, {{KeyCode::AppBack, kGroupsMenu, "the groups menu"}}},
    {"GalaxyMap", "Map", {}, nullptr, {{KeyCode::Escape, kGroupsMenu, "the groups menu"}}},
    {"GroupsMenu",
     "LevelGroupsMenu",
     {},
     nullptr,
     {{KeyCode::Escape, [](Back& b) { return b.Shown("Canvas/ConfirmQuit"); }, "asks Quit?"},
      {KeyCode::Escape, [](Back& b) { return !b.Shown("Canvas/ConfirmQuit") && !b.host().runtime().quitRequested; },
       "closes the question, stays"},
      {KeyCode::AppBack, [](Back& b) { return b.Shown("Canvas/ConfirmQuit"); }, "asks again"}}},
    {"GroupsMenuWithSettingsAndTheResetQuestion",
     "LevelGroupsMenu",
     {},
     [](Back& b) {
       // Opens two layers, the settings and then the reset question inside them, so the three
       // presses must peel off one layer each before Quit? is asked.
       b.Tap(b.Object("Canvas/SafeArea/Settings"));
       b.Tap(b.Object("SettingsPanel/Dialog/Reset Progress"));
     },
     {{KeyCode::Escape,
       [](Back& b) {
         // The settings are checked first because Object records a failure for a path it cannot
         // find, and the question's path lies under the settings panel. The last condition makes
         // sure the press did not also reach the menu beneath.
         return SettingsPanel::Current() && !b.Object("SettingsPanel/ConfirmReset").activeSelf() &&
                !b.Shown("Canvas/ConfirmQuit");
       },
       "closes the open question only"},
      {KeyCode::Escape, [](Back& b) { return !SettingsPanel::Current() && !b.Shown("Canvas/ConfirmQuit"); },
       "then the settings"},
      {KeyCode::Escape, [](Back& b) { return b.Shown("Canvas/ConfirmQuit"); }, "then asks Quit?"}}},
    {"LevelWithSettingsOverThePausePanel",
     "Scenes/Levels/Intro/2",
     {},
     [](Back& b) {
       kCloseHint(b);
       // Pauses the level, as the settings button tapped next sits on the pause panel.
       b.Press();
       b.Tap(b.Object("HUD/Pause Panel/Card/Settings"));
     },
     {{KeyCode::AppBack, [](Back& b) { return !SettingsPanel::Current() && b.Paused(); },
       "closes the settings, still paused"},
      {KeyCode::Escape, [](Back& b) { return !b.Paused() && Time::timeScale() == 1; }, "resumes"}}},
};

// Names each case after its entry, so names in the table must be unique and made of letters,
// digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Screens, BackFrom, ::testing::ValuesIn(kScreens),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Back, TheGroupsMenuHasAVisibleBackButtonThatAsksBeforeQuitting) {
  Open("LevelGroupsMenu", Progress{}, 720, 1280);
  host().StepSeconds(0.3);
  Tap(Object("Canvas/SafeArea/Back"));
  host().StepSeconds(0.3);
  // Ends the test if the question is not up, since the tap on Cancel would then prove nothing.
  ASSERT_TRUE(Shown("Canvas/ConfirmQuit"));
  Tap(Object("Canvas/ConfirmQuit/Dialog/Cancel"));
  host().StepSeconds(0.3);
  EXPECT_FALSE(Shown("Canvas/ConfirmQuit"));
  EXPECT_FALSE(host().runtime().quitRequested);
  // Asks a second time, so the question must work again after being cancelled.
  Tap(Object("Canvas/SafeArea/Back"));
  host().StepSeconds(0.3);
  Tap(Object("Canvas/ConfirmQuit/Dialog/Quit"));
  // Needs no further wait: Tap has already run one frame for the press and one for the release.
  EXPECT_TRUE(host().runtime().quitRequested);
}

TEST_F(Back, EveryLevelsMenuHasABackButtonForTheKey) {
  // The four groups that have levels in the catalogue; Test has none.
  for (const char* group : {"Intro", "Enemies", "VortexLand", "CircleWorld"}) {
    SCOPED_TRACE(group);
    // Only Intro is passed and no other group is bought, so the later menus are opened straight by
    // scene path.
    Progress p = AllIntroPassedWithThreeStars();
    Open(std::string("Scenes/Levels/") + group + "/LevelsMenu", p, 720, 1280);
    // Looks for the component without pressing the key. If the path is missing, Object records
    // that failure and returns an empty object, on which this check fails too.
    EXPECT_NE(Object("Canvas/SafeArea/Back").GetComponent<MenuBackButton>(), nullptr);
  }
}

}  // namespace
}  // namespace wf::test
