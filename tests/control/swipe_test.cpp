// The swipe control: which pointer movements are swipes, the kick each swipe
// queues, the chain of swipes of a long touch movement, and a listener that
// goes away with its component.
#include <gtest/gtest.h>

#include <vector>

#include "control/IIntroPopup.h"
#include "control/SwipeDetectors.h"
#include "control/SwipeForceProcessor.h"
#include "tests/control/ControlWorld.h"

namespace wf::test {
namespace {

using Kind = PointerEvent::Kind;

struct Swipes : ControlWorld {
  Swipes() {
    GameObject* go = host.runtime().CreateObject("Swipe");
    processor = go->AddComponent<SwipeForceProcessor>();
    seen = BaseSwipeDetector::OnSwipe.Subscribe([this](SwipeData d) { sent.push_back(d); });
  }
  template <class D> D* MakeDetector() { return host.runtime().CreateObject("Detector")->AddComponent<D>(); }

  SwipeForceProcessor* processor;
  std::vector<SwipeData> sent;
  Subscription seen;
};

TEST_F(Swipes, AMouseSwipeIsSentAtTheReleaseWhenLongerThanTheThresholdAlongAnAxis) {
  MakeDetector<MouseSwipeDetector>();
  struct Case {
    Vector2 move;
    bool swipe;
  };
  const Case cases[] = {
      {{15, 15}, false}, {{20, 0}, false}, {{0, -20}, false},  // not beyond 20 on either axis
      {{21, 0}, true},   {{0, 21}, true},  {{-21, 3}, true},  {{19, -25}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "move " << c.move.x << "," << c.move.y);
    sent.clear();
    Send(Kind::MouseDown, kCentre);
    Send(Kind::MouseMove, kCentre + c.move);
    EXPECT_TRUE(sent.empty()) << "the mouse detector never sends during the movement";
    Send(Kind::MouseUp, kCentre + c.move);
    ASSERT_EQ(sent.size(), c.swipe ? 1u : 0u);
    if (c.swipe) {
      ExpectNear(sent[0].StartPosition, kCentre + c.move, 0, "the latest position");
      ExpectNear(sent[0].EndPosition, kCentre, 0, "the press point");
      EXPECT_NEAR(sent[0].Duration, 2 * kFrameMs, 1e-3);
    }
  }
  EXPECT_TRUE(host.log().Contains("Down primary button."));
  EXPECT_TRUE(host.log().Contains("Up primary button."));
}

TEST_F(Swipes, EachSwipeQueuesTheFingersSpeedTimesForcePower) {
  auto* detector = MakeDetector<MouseSwipeDetector>();
  struct Case {
    const char* what;
    Vector2 move;
    int frames;  // from press to release, 50 ms each
    float power, koef;
    Vector2 kick;
  };
  const Case cases[] = {
      {"200 px right in 100 ms at power 5", {200, 0}, 2, 5, 1, {10, 0}},
      {"the same, durations counted double", {200, 0}, 2, 5, 2, {5, 0}},
      {"down-left over 200 ms at power 8", {-100, -50}, 4, 8, 1, {-4, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    processor->ForcePower = c.power;
    detector->speedCorrectionKoef = c.koef;
    processor->Kicks.clear();
    Send(Kind::MouseDown, kCentre);
    for (int i = 1; i < c.frames; ++i) Send(Kind::MouseMove, kCentre + c.move * 0.5f);
    Send(Kind::MouseUp, kCentre + c.move);
    ASSERT_EQ(processor->Kicks.size(), 1u);
    ExpectNear(processor->Kicks.front(), c.kick, 1e-3f);
  }
}

// A card over the level (as a level's hint is): while it shows, a flick on it
// must not kick the ship behind it.
struct CardPopup : Component, IIntroPopup {};

TEST_F(Swipes, NoKickWhileAPopupIsShown) {
  MakeDetector<MouseSwipeDetector>();
  GameObject* card = host.runtime().CreateObject("Card");
  card->AddComponent<CardPopup>();
  auto* blocked = host.runtime().CreateObject("Swipe Under The Card")->AddComponent<SwipeForceProcessor>();
  struct Case {
    const char* what;
    bool cardShown;
    size_t kicks;
  } cases[] = {{"card shown", true, 0}, {"card closed", false, 1}, {"card shown again", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    card->SetActive(c.cardShown);
    Send(Kind::MouseDown, kCentre);
    Send(Kind::MouseUp, kCentre + Vector2(200, 0));
    EXPECT_EQ(blocked->Kicks.size(), c.kicks);
  }
}

TEST_F(Swipes, AFlickThatCameInOneLongFrameIsSentAsTheSameFlickSpreadOverFrames) {
  // A hitch (or a stalled window) brings press, movement and release at once:
  // the press point and the release point are still the flick's own.
  MakeDetector<MouseSwipeDetector>();
  host.Queue({Kind::MouseDown, 0, kCentre});
  host.Queue({Kind::MouseMove, 0, kCentre + Vector2(60, 0)});
  host.Queue({Kind::MouseMove, 0, kCentre + Vector2(120, 10)});
  host.Queue({Kind::MouseUp, 0, kCentre + Vector2(120, 10)});
  host.Step(4);
  ASSERT_EQ(sent.size(), 1u);
  ExpectNear(sent[0].StartPosition, kCentre + Vector2(120, 10), 0, "the release point");
  ExpectNear(sent[0].EndPosition, kCentre, 0, "the press point");
  EXPECT_NEAR(sent[0].Duration, 2 * kFrameMs, 1e-3) << "press, movement and release a frame each";
  ASSERT_EQ(processor->Kicks.size(), 1u);
  EXPECT_GT(processor->Kicks[0].x, 0) << "the kick points along the flick";
}

TEST_F(Swipes, ASwipeThatTookNoTimeQueuesNoKick) {
  // Press and release read the same clock (a coarse or stalled wall clock): a
  // speed without a time would be an endless kick that empties the tank.
  MakeDetector<MouseSwipeDetector>();
  Send(Kind::MouseDown, kCentre);
  host.clock().Advance(-kFrameMs / 1000.0);  // the release frame reads the press's time
  Send(Kind::MouseUp, kCentre + Vector2(300, 0));
  ASSERT_EQ(sent.size(), 1u) << "the swipe itself is still sent";
  EXPECT_EQ(sent[0].Duration, 0);
  EXPECT_TRUE(processor->Kicks.empty());
  ExpectNear(processor->CalculateForce(sent[0]), {0, 0}, 0);
}

TEST_F(Swipes, AContinuousTouchSendsAChainOfSegmentsTimedFromThePress) {
  auto* detector = MakeDetector<TouchSwipeDetector>();
  struct Case {
    float step;  // pixels per frame, to the right
    bool onlyAfterRelease;
    std::vector<int> swipeFrames;  // frames of the movement (1…9) that send
  };
  const Case cases[] = {
      {30, false, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {10, false, {3, 6, 9}},  // 20 pixels are not enough, 30 are
      {30, true, {}},          // only the release sends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " px a frame" << (c.onlyAfterRelease ? ", release only" : ""));
    detector->detectSwipeOnlyAfterRelease = c.onlyAfterRelease;
    Send(Kind::TouchDown, kCentre);
    std::vector<int> frames;
    for (int f = 1; f <= 9; ++f) {
      sent.clear();
      Send(Kind::TouchMove, kCentre + Vector2(c.step * static_cast<float>(f), 0));
      if (!sent.empty()) {
        frames.push_back(f);
        EXPECT_NEAR(sent[0].Duration, f * kFrameMs, 1e-3) << "counted from the press";
      }
    }
    EXPECT_EQ(frames, c.swipeFrames);
    sent.clear();
    Send(Kind::TouchUp, kCentre + Vector2(c.step * 9, 0));
    if (c.onlyAfterRelease) {
      ASSERT_EQ(sent.size(), 1u) << "one swipe from the press to the release";
      ExpectNear(sent[0].EndPosition, kCentre, 0);
      ExpectNear(sent[0].StartPosition, kCentre + Vector2(c.step * 9, 0), 0);
    } else {
      EXPECT_TRUE(sent.empty()) << "the last segment was already sent";
    }
  }
  // In a chain, segments of equal length read slower and slower.
  processor->Kicks.clear();
  detector->detectSwipeOnlyAfterRelease = false;
  Send(Kind::TouchDown, kCentre);
  for (int f = 1; f <= 3; ++f) Send(Kind::TouchMove, kCentre + Vector2(30.0f * static_cast<float>(f), 0));
  ASSERT_EQ(processor->Kicks.size(), 3u);
  EXPECT_NEAR(processor->Kicks[0].x, 3.0f, 1e-3f);  // 30 px in 50 ms at power 5
  EXPECT_NEAR(processor->Kicks[1].x, 1.5f, 1e-3f);
  EXPECT_NEAR(processor->Kicks[2].x, 1.0f, 1e-3f);
}

TEST_F(Swipes, ADestroyedProcessorStopsListening) {
  MakeDetector<MouseSwipeDetector>();
  GameObject* other = host.runtime().CreateObject("Second Swipe");
  auto* second = other->AddComponent<SwipeForceProcessor>();
  const size_t listening = BaseSwipeDetector::OnSwipe.listenerCount();
  Send(Kind::MouseDown, kCentre);
  Send(Kind::MouseUp, kCentre + Vector2(100, 0));
  EXPECT_EQ(processor->Kicks.size(), 1u);
  EXPECT_EQ(second->Kicks.size(), 1u) << "every listener gets every swipe";

  host.runtime().Destroy(other);
  host.Step();
  EXPECT_EQ(BaseSwipeDetector::OnSwipe.listenerCount(), listening - 1);
  Send(Kind::MouseDown, kCentre);
  Send(Kind::MouseUp, kCentre + Vector2(100, 0));  // must not reach the freed processor
  EXPECT_EQ(processor->Kicks.size(), 2u);
}

}  // namespace
}  // namespace wf::test
