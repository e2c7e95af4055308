// The intro tutorial: the popup that blocks the slingshot until it is closed,
// the hand whose phase follows the observed objects, and passed levels that
// show neither.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "control/IIntroPopup.h"
#include "control/SlingshotForceProcessor.h"
#include "effects/LogManager.h"
#include "feedback/IntroTutorial.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"
#include "platform/ui/Selectable.h"
#include "progress/ProgressStore.h"
#include "tests/support/GameFixture.h"

namespace wf {
namespace {

// Finds inactive root objects too.
GameObject* Root(const std::string& name) {
  // Only root objects are searched, and the first with the name wins. Children such as the popup's
  // close button have to be reached through their parent's transform.
  for (GameObject* go : SceneManager::GetActiveScene().GetRootGameObjects())
    if (go->name == name) return go;
  return nullptr;
}

// Each case starts its own game through Open, some several times in a loop, so nothing may carry
// over from one turn to the next: neither passed levels nor the logging switch.
class Tutorial : public test::GameTest {
protected:
  void TearDown() override {
    EndGame();
    // The switch is static and outlives the game, so a case that turned it off would otherwise
    // silence the log for the tests after it.
    LogManager::Enabled = true;
  }
  /// Starts a game on `root` on a store never written, with the passed levels
  /// `passed`, and loads `scene` (no frame run yet).
  void Open(const std::string& root, const std::string& scene, const std::string& passed = "") {
    // Cases that loop call this repeatedly. Without the erase, levels passed in one turn would
    // still count in the next.
    EraseStore();
    HeadlessHost::Options o;
    o.contentRoot = root;
    StartGame(o);
    // Written before the scene loads, so its objects find the passed levels from their first
    // frame. An empty list leaves the key unset.
    if (!passed.empty()) Prefs::SetString("progress.levels.passed", passed);
    // The qualifier is needed because this class's own Open hides the inherited one.
    GameTest::Open(scene, 0);
  }
  /// The tutorial's own log entries (they all speak of the phase).
  std::vector<LogEntry> TutorialLog() {
    std::vector<LogEntry> out;
    // The search text leaves out the first letter of the word for "phase", so it matches both
    // "Фаза" at the start of a message and "фаза" inside one.
    for (const LogEntry& e : host().log().entries())
      if (e.message.find("аз") != std::string::npos) out.push_back(e);
    return out;
  }
};

TEST_F(Tutorial, ClosingThePopupHidesItAndBringsUpTheHand) {
  Open(WF_TEST_DATA "/content", "TutorialHand");
  host().Step(1);
  GameObject* popup = Root("Popup");
  GameObject* hand = Root("Hand");
  ASSERT_TRUE(popup && hand);
  // The slingshot finds the popup by its blocking side.
  EXPECT_EQ(dynamic_cast<Component*>(FindObjectOfType<IIntroPopup>(true)), popup->GetComponent<IntroPopupController>());
  EXPECT_TRUE(popup->activeSelf()) << "a level not yet passed opens with the popup";
  EXPECT_FALSE(hand->activeSelf());

  // The handlers run inside Invoke, so the swap from popup to hand is checked before another frame
  // runs.
  popup->transform().Find("Close")->gameObject().GetComponent<Button>()->onClick.Invoke();
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_TRUE(hand->activeSelf());
  // The hand must also survive its own first frames, in which it could still hide itself.
  host().Step(2);
  EXPECT_TRUE(hand->activeSelf());
  EXPECT_EQ(hand->GetComponent<IntroHandController>()->_stopPhase, 3) << "-1 means every observed object";
  EXPECT_EQ(hand->GetComponent<IntroHandController>()->animator()->GetInteger("phase"), 0);
  EXPECT_TRUE(TutorialLog().empty());
}

TEST_F(Tutorial, ThePhaseMovesPastTheObjectsThatDisappeared) {
  const std::string detected = "Детектирован переход на следующую фазу.";
  const std::string moved = "Переход анимации на новую фазу -- ";
  const std::string reached = "Достагнута завершающая фаза -- ";
  const std::string tooFar = "Фаза анимации интро-пальца больше чем число отслеживаемых объектов. Отключаем анимацию.";
  using K = LogKind;
  struct Case {
    const char* what;
    const char* hand;
    int startPhase;
    std::vector<int> gone;  // observed objects deactivated in one frame
    bool destroy;           // destroyed instead of deactivated
    bool logging;
    bool handStays;
    int phase;  // the parameter afterwards
    std::vector<LogEntry> log;
  };
  // The new phase is one past the last missing object at or after the current phase. With 0 and 2
  // gone from phase 0, both are detected though 1 remains, and the result 3 equals the stop phase:
  // the hand hides and the parameter still reads 0. With only 1 gone, the phase jumps to 2. A
  // phase of 3 for three objects is accepted; 4 is too far.
  const Case cases[] = {
      {"object 0", "Hand", 0, {0}, false, true, true, 1, {{K::Info, detected}, {K::Info, moved + "1"}}},
      {"objects 0 and 2 reach the stop phase",
       "Hand",
       0,
       {0, 2},
       false,
       true,
       false,
       0,
       {{K::Info, detected}, {K::Info, detected}, {K::Info, reached + "3"}}},
      {"object 1 while 0 is still there",
       "Hand",
       0,
       {1},
       false,
       true,
       true,
       2,
       {{K::Info, detected}, {K::Info, moved + "2"}}},
      {"an object before the phase is not looked at again", "Hand", 2, {0}, false, true, true, 2, {}},
      {"a destroyed object counts as gone",
       "Hand",
       0,
       {0},
       true,
       true,
       true,
       1,
       {{K::Info, detected}, {K::Info, moved + "1"}}},
      {"stop phase 1", "Hand Stop 1", 0, {0}, false, true, false, 0, {{K::Info, detected}, {K::Info, reached + "1"}}},
      {"phase beyond the objects", "Hand", 4, {}, false, true, false, 4, {{K::Warning, tooFar}}},
      {"phase equal to the objects", "Hand", 3, {}, false, true, true, 3, {}},
      {"a negative phase starts from object 0",
       "Hand",
       -1,
       {0},
       false,
       true,
       true,
       1,
       {{K::Info, detected}, {K::Info, moved + "1"}}},
      {"no observed objects", "Hand Without Steps", 0, {}, false, true, true, 0, {}},
      {"logging off", "Hand", 0, {0}, false, false, true, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(WF_TEST_DATA "/content", "TutorialHand");
    GameObject* hand = Root(c.hand);
    ASSERT_NE(hand, nullptr);
    hand->SetActive(true);
    host().Step(1);
    ASSERT_TRUE(hand->activeSelf());
    Animator* anim = hand->GetComponent<IntroHandController>()->animator();
    // Set after the hand's first frame, so the frames below start from exactly this phase.
    anim->SetInteger("phase", c.startPhase);
    for (int i : c.gone) {
      GameObject* step = Root("Step " + std::to_string(i));
      if (c.destroy) Destroy(step);
      else step->SetActive(false);
    }
    // Drops what loading and the first frame wrote, leaving only the lines caused by the missing
    // objects.
    host().log().Clear();
    LogManager::Enabled = c.logging;
    // Three frames rather than one show that a disappearance is logged once and not again on each
    // frame.
    host().Step(3);
    // Turned back on before the checks, since a failed ASSERT leaves the function at once.
    LogManager::Enabled = true;
    EXPECT_EQ(hand->activeSelf(), c.handStays);
    EXPECT_EQ(anim->GetInteger("phase"), c.phase);
    std::vector<LogEntry> log = TutorialLog();
    // Must stop the test on a mismatch: the loop below uses the same index for both lists.
    ASSERT_EQ(log.size(), c.log.size());
    for (size_t i = 0; i < log.size(); ++i) {
      EXPECT_EQ(log[i].kind, c.log[i].kind) << i;
      EXPECT_EQ(log[i].message, c.log[i].message) << i;
    }
  }
}

TEST_F(Tutorial, ThePopupAndHandTemplatesWorkTogether) {
  Open(WF_SOURCE_ROOT, "BackdropSample");
  host().Step(1);
  GameObject* popup = Root("Intro Popup");
  GameObject* hand = Root("Intro Hand");
  ASSERT_TRUE(popup && hand);
  // Hidden first, so that finding it active later proves the close button brought it up.
  hand->SetActive(false);  // the sample shows it beside the popup
  Transform* close = popup->transform().Find("Card Rim/Card/Close");
  ASSERT_NE(close, nullptr);
  close->gameObject().GetComponent<Button>()->onClick.Invoke();
  EXPECT_FALSE(popup->activeSelf());
  ASSERT_TRUE(hand->activeSelf());
  host().Step(5);
  Animator* anim = hand->GetComponent<IntroHandController>()->animator();
  EXPECT_EQ(anim->CurrentStateName(), "Step0");
  // With a single observed object, its disappearance already reaches the stop phase, so one frame
  // is enough to hide the hand.
  Root("Ship")->SetActive(false);  // its only step is done
  host().Step(1);
  EXPECT_FALSE(hand->activeSelf());
}

TEST_F(Tutorial, AHandWithoutAnimationIsReportedAndHidden) {
  Open(WF_TEST_DATA "/content", "TutorialHand");
  GameObject* hand = Root("Hand Without Animator");
  // No frame has run yet, so the missing animator is met in the hand's very first frame.
  hand->SetActive(true);
  host().Step(1);
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_TRUE(host().log().Contains("'Hand Without Animator'", LogKind::Warning));
}

TEST_F(Tutorial, APassedLevelShowsNeitherPopupNorHandAndTheSlingshotWorksAtOnce) {
  struct Case {
    const char* passed;
    bool shown;
  };
  // Passing another level does not count: "Intro/2" alone still shows the tutorial for Intro/1.
  // The last case puts Intro/1 second, so the whole semicolon-separated list has to be searched.
  const Case cases[] = {{"", true}, {"Intro/2", true}, {"Intro/2;Intro/1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passed);
    Open(WF_TEST_DATA "/ambience", "Scenes/Levels/Intro/1", c.passed);
    host().Step(1);
    EXPECT_EQ(Root("Popup")->activeSelf(), c.shown);
    EXPECT_EQ(Root("Hand")->activeSelf(), c.shown) << "the hand, active in the file, hides itself in a passed level";

    auto* sling = Root("Ship")->GetComponent<SlingshotForceProcessor>();
    host().Queue({PointerEvent::Kind::MouseDown, 0, {300, 500}});
    host().Step(1);
    EXPECT_EQ(sling->isKickPreparing(), !c.shown) << "the popup blocks the slingshot";
    // Time slows to a quarter only while a kick is being prepared, so a blocked press must leave
    // it at 1.
    EXPECT_FLOAT_EQ(Time::timeScale(), c.shown ? 1.0f : 0.25f);
    // Ends the press, so no pull is left in progress when the next turn opens a new game.
    host().Queue({PointerEvent::Kind::MouseUp, 0, {300, 500}});
    host().Step(1);
  }
}

}  // namespace
}  // namespace wf
