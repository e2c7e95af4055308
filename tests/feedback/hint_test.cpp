// A level's one-time hint: open at the first play and blocking the slingshot,
// remembered once closed, hidden at later plays, and shown again on request.
#include <gtest/gtest.h>

#include <string>

#include "control/SlingshotForceProcessor.h"
#include "feedback/LevelHint.h"
#include "hud/PauseMenu.h"
#include "platform/host/Hosts.h"
#include "platform/ui/Selectable.h"
#include "progress/ProgressStore.h"
#include "tests/support/GameFixture.h"

namespace wf {
namespace {

class Hint : public test::GameTest {
protected:
  void SetUp() override {
    HeadlessHost::Options o;
    o.contentRoot = WF_SOURCE_ROOT;
    StartGame(o);
  }
  LevelHint* Load(const std::string& level) {
    std::string err;
    EXPECT_TRUE(host().LoadScene("Scenes/Levels/" + level, &err)) << err;
    host().Step(1);
    return LevelHint::InScene();
  }
  /// Presses, drags and holds: whether the slingshot took the pull.
  bool SlingshotTakesAPull() {
    auto* sling = FindObjectOfType<SlingshotForceProcessor>();
    host().Queue({PointerEvent::Kind::MouseDown, 0, {360, 450}});
    host().Step(1);
    host().Queue({PointerEvent::Kind::MouseMove, 0, {360, 380}});
    host().Step(1);
    const bool taken = sling && sling->isKickPreparing();
    host().Queue({PointerEvent::Kind::MouseUp, 0, {360, 380}});
    host().Step(2);
    return taken;
  }
};

TEST_F(Hint, OpensAtTheFirstPlayBlocksTheSlingshotAndStaysClosedOnceClosed) {
  LevelHint* hint = Load("Intro/2");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->IsOpen());
  EXPECT_EQ(hint->_titleText->text, "Fuel");
  EXPECT_NE(hint->_messageText->text.find("canisters"), std::string::npos);
  for (const auto& p : hint->_pictures) EXPECT_EQ(p->activeSelf(), p->name == "Fuel") << p->name;
  EXPECT_FALSE(SlingshotTakesAPull()) << "the open card blocks the slingshot";
  EXPECT_FALSE(Prefs::HasKey("hint.seen.Intro/2")) << "not remembered before it is closed";

  // The card's own button closes it, as a player's tap does.
  Transform* close = hint->transform().Find("Card Rim/Card/Close");
  ASSERT_NE(close, nullptr);
  close->gameObject().GetComponent<Button>()->onClick.Invoke();
  EXPECT_FALSE(hint->IsOpen());
  EXPECT_EQ(Prefs::GetInt("hint.seen.Intro/2"), 1);
  EXPECT_TRUE(SlingshotTakesAPull());

  // The next play of the level (a restart) starts without it; the pause
  // panel's request brings it back, and it blocks again while open.
  hint = Load("Intro/2");
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->IsOpen());
  EXPECT_TRUE(SlingshotTakesAPull());
  hint->Show();
  EXPECT_TRUE(hint->IsOpen());
  EXPECT_EQ(hint->_titleText->text, "Fuel");
  EXPECT_FALSE(SlingshotTakesAPull());
  hint->Close();
  EXPECT_TRUE(SlingshotTakesAPull());
}

TEST_F(Hint, TheLevelStandsStillWhileTheCardIsOpen) {
  // Intro/3's ship drifts toward a black hole from the start: not while the
  // player reads about it.
  LevelHint* hint = Load("Intro/3");
  ASSERT_TRUE(hint && hint->IsOpen());
  GameObject* ship = FindWithTag("Player");
  ASSERT_NE(ship, nullptr);
  const Vector3 start = ship->transform().position();
  const float time = Time::time();
  host().StepSeconds(3.0);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(Time::time(), time);
  EXPECT_EQ(ship->transform().position().y, start.y);
  hint->Close();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  host().StepSeconds(1.0);
  EXPECT_NE(ship->transform().position().y, start.y) << "the pull acts once the card is closed";

  // Shown again from a paused game, it gives back the pause, not full pace;
  // shown in play, it gives back the play's pace.
  struct Case {
    float before;
  };
  for (const Case c : {Case{0.0f}, Case{1.0f}}) {
    Time::SetTimeScale(c.before);
    hint->Show();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    hint->Show();  // twice: still one hold
    hint->Close();
    EXPECT_EQ(Time::timeScale(), c.before);
  }

  // A level restarted with the card open starts at full pace.
  hint->Show();
  hint = Load("Intro/3");
  ASSERT_TRUE(hint && !hint->IsOpen());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Hint, APauseOverTheOpenCardKeepsTheTimeUntilBothAreGone) {
  // The window loses focus while the first card is up: the pause opens over it.
  struct Case {
    const char* what;
    bool resumeFirst;  // the back key resumes before the card is closed
  };
  for (const Case c : {Case{"card closed, then resumed", false}, Case{"resumed, then card closed", true}}) {
    SCOPED_TRACE(c.what);
    Prefs::DeleteKey("hint.seen.Intro/3");
    LevelHint* hint = Load("Intro/3");
    PauseMenu* pause = PauseMenu::Find();
    ASSERT_TRUE(hint && hint->IsOpen() && pause);
    pause->OnApplicationFocus(false);
    ASSERT_TRUE(PauseMenu::IsGamePaused());
    if (c.resumeFirst) {
      pause->Resume();
      EXPECT_EQ(Time::timeScale(), 0.0f) << "the card still holds the time";
      hint->Close();
    } else {
      hint->Close();
      EXPECT_EQ(Time::timeScale(), 0.0f) << "still paused";
      pause->Resume();
    }
    EXPECT_EQ(Time::timeScale(), 1.0f);
  }
}

TEST_F(Hint, EachLevelRemembersItsOwnHint) {
  Prefs::SetInt("hint.seen.Intro/2", 1);
  LevelHint* hint = Load("Intro/3");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->IsOpen()) << "a hint seen in another level does not count";
  EXPECT_EQ(hint->StoreKey(), "hint.seen.Intro/3");
  EXPECT_EQ(LevelHint::InScene(), hint);
  EXPECT_EQ(Load("Intro/1"), nullptr) << "the first level teaches with its tutorial instead";
}

}  // namespace
}  // namespace wf
