// Tweens: timing in scaled time, easing, delay and loops, killing, curves.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/tween/Tween.h"

namespace wf::test {
namespace {

// Plays tweens on a headless host's objects and checks where values land, when completion
// callbacks run and what the handles report; the later tests read easing functions and JSON curves
// directly. The fixture gives a test its own host and one object. A typical test chains all
// settings onto a tween before the first frame, advances the host with Step or StepSeconds, then
// reads the transform and the handle. Checks near an end or a loop boundary step slightly short of
// it, then slightly past it, so they don't hang on the exact frame.
class Tweening : public ::testing::Test {
protected:
  void SetUp() override {
    // The host member is already built here, since gtest constructs the fixture before it calls
    // SetUp.
    RegisterTestTypes();
    go = host.runtime().CreateObject("Target");
  }
  HeadlessHost host{TestContent()};
  GameObject* go = nullptr;
  // Reads go at each call, so it must not be used once a test has passed go to Destroy.
  Transform& tr() { return go->transform(); }
};

TEST_F(Tweening, ASecondTweenAtHalfTimeScaleTakesTwoSeconds) {
  host.runtime().timeScale = 0.5f;
  int completed = 0;
  Tween t = Tweens::Move(tr(), {4, 2, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  host.StepSeconds(1.0);
  EXPECT_NEAR(tr().position().x, 2, 0.05f) << "half way after one real second";
  // Time scale 0.5 turns 1.9 real seconds into 0.95 tween seconds, just short of the duration of
  // 1. The next 0.2 makes it 1.05 and ends the tween.
  host.StepSeconds(0.9);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(completed, 0);
  host.StepSeconds(0.2);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tr().position(), Vector3(4, 2, 0));
}

TEST_F(Tweening, UnscaledTweensIgnoreTheTimeScale) {
  host.runtime().timeScale = 0.25f;
  Tween t = Tweens::MoveX(tr(), 1, 0.5f).SetUnscaled();
  // At scale 0.25 these 0.55 seconds would count as about 0.14, far short of 0.5, so completion
  // shows that the scale was ignored.
  host.StepSeconds(0.55);
  EXPECT_TRUE(t.IsComplete());
}

TEST(Easing, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Casting the index needs the names to be in enumerator order, with the enumerators running from
  // 0 without gaps.
  for (size_t i = 0; i < EnumNames<Ease>::names.size(); ++i) {
    auto e = static_cast<Ease>(i);
    SCOPED_TRACE(EnumNames<Ease>::names[i]);
    EXPECT_EQ(Evaluate(e, 0), 0.0f);
    EXPECT_EQ(Evaluate(e, 1), 1.0f);
    EXPECT_EQ(Evaluate(e, -1), 0.0f) << "clamped below";
    EXPECT_EQ(Evaluate(e, 2), 1.0f) << "clamped above";
    // Only finiteness is asked for inside the range, because the back and elastic eases leave 0..1
    // on purpose.
    for (float t = 0.05f; t < 1; t += 0.05f) EXPECT_TRUE(std::isfinite(Evaluate(e, t)));
  }
}

TEST(Easing, ShapesInBetween) {
  // Values follow from the formulas: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and InSine at
  // 0.5 is 1 - cos(45 degrees) = 0.29289. Flash is at 1 by 0.125 and down to 0.4375 by 0.25, so an
  // ease need not rise steadily.
  struct Case {
    Ease ease;
    float t, value;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutSine, 0.5f, 0.5f},    {Ease::InSine, 0.5f, 0.29289f},
      {Ease::OutSine, 0.5f, 0.70711f},  {Ease::OutBounce, 1 / 2.75f, 1},  {Ease::Flash, 0.125f, 1},
      {Ease::Flash, 0.25f, 0.4375f},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(EnumNames<Ease>::names[static_cast<size_t>(c.ease)]);
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-4f) << "at " << c.t;
  }
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0) << "InBack pulls back first";
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1) << "OutBack overshoots";
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.2f), 1);
}

TEST_F(Tweening, OvershootingEasesStillLandOnTheTarget) {
  for (Ease e : {Ease::InBack, Ease::OutElastic, Ease::Flash, Ease::OutBounce}) {
    tr().SetPosition({0, 0, 0});
    Tweens::MoveY(tr(), -800, 1).SetEase(e);
    // Runs past the one second, so the tween has ended before the next pass resets the position
    // and starts another on the same transform.
    host.StepSeconds(1.05);
    EXPECT_EQ(tr().position().y, -800) << EnumNames<Ease>::names[static_cast<size_t>(e)];
  }
}

TEST_F(Tweening, AnEndlessShakeRunsUntilKilledAndNeverCompletes) {
  tr().SetLocalPosition({10, 20, 3});
  int completed = 0;
  Tween shake =
      Tweens::ShakePosition(tr(), 0.5f, 5, 20, 90, false, false).SetLoops(-1).OnComplete([&] { ++completed; });
  float farthest = 0;
  for (int i = 0; i < 180; ++i) {
    host.Step();
    Vector3 p = tr().localPosition();
    farthest = std::max(farthest, Vector3::Distance(p, {10, 20, 3}));
    ASSERT_LE(Vector3::Distance(p, {10, 20, 3}), 5.001f) << "a move never goes past the strength";
    ASSERT_EQ(p.z, 3) << "shakes stay in the plane";
  }
  EXPECT_GT(farthest, 3) << "no fade-out: the shake keeps its strength";
  EXPECT_TRUE(shake.IsActive());
  // Five loops of 0.5 s take 2.5 s, which the 180 frames have to cover.
  EXPECT_GE(shake.CompletedLoops(), 5);

  shake.Kill();
  Vector3 left = tr().localPosition();
  host.Step(30);
  EXPECT_FALSE(shake.IsActive());
  EXPECT_FALSE(shake.IsComplete());
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tr().localPosition(), left) << "the object stays where the shake left it";
  // The handle is already dead, so asking for completion now must neither run the callback nor
  // turn IsComplete true.
  shake.Kill(true);
  EXPECT_EQ(completed, 0) << "a killed tween never completes, even when asked later";
}

TEST_F(Tweening, ASingleShakeEndsAtItsRestPoint) {
  tr().SetLocalPosition({1, 1, 0});
  Tween shake = Tweens::ShakePosition(tr(), 0.5f, 3, 10, 90, true, true);
  int moved = 0;
  for (int i = 0; i < 27; ++i) {
    host.Step();
    Vector3 p = tr().localPosition();
    // Counts the frames spent away from the rest point. Without it, a shake that never moved would
    // pass both whole-unit checks.
    moved += p != Vector3(1, 1, 0);
    ASSERT_EQ(p.x, std::round(p.x)) << "snapping keeps whole units";
    ASSERT_EQ(p.y, std::round(p.y));
  }
  EXPECT_GT(moved, 5);
  host.StepSeconds(0.1);
  EXPECT_TRUE(shake.IsComplete());
  EXPECT_EQ(tr().localPosition(), Vector3(1, 1, 0));
}

TEST_F(Tweening, DestroyingTheTargetKillsItsTweensWithoutCompleting) {
  int completed = 0;
  Tween a = Tweens::Move(tr(), {5, 0, 0}, 1).OnComplete([&] { ++completed; });
  Tween b = Tweens::Scale(tr(), {2, 2, 2}, 1).OnComplete([&] { ++completed; });
  GameObject* child = host.runtime().CreateObject("Child");
  // Makes the child go down with its parent, so its tween has to end although Destroy is only
  // called on go.
  child->transform().SetParent(&tr());
  Tween c = Tweens::MoveLocal(child->transform(), {1, 1, 0}, 1).OnComplete([&] { ++completed; });
  host.Step(5);
  Destroy(go);
  // Longer than the one-second tweens need, so a survivor would have completed by now and raised
  // the counter.
  host.Step(120);
  for (Tween* t : {&a, &b, &c}) {
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(t->IsComplete());
  }
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(Tweens::System()->ActiveCount(), 0);
}

TEST_F(Tweening, KillByTargetEndsOnlyThatTargetsTweens) {
  GameObject* other = host.runtime().CreateObject("Other");
  int completed = 0;
  Tweens::Move(tr(), {1, 0, 0}, 1);
  Tweens::Scale(tr(), {2, 2, 2}, 1);
  Tween kept = Tweens::Move(other->transform(), {3, 0, 0}, 0.5f);
  Tween done = Tweens::MoveY(tr(), 7, 1).SetDelay(5).OnComplete([&] { ++completed; });
  // Counts the move, the scale and the MoveY that is still waiting out its delay. The tween on the
  // other object is left running.
  EXPECT_EQ(Tweens::Kill(tr()), 3);
  EXPECT_FALSE(done.IsActive());
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(kept.IsActive());

  Tween finish = Tweens::MoveY(tr(), 7, 1).SetDelay(5).OnComplete([&] { ++completed; });
  // Takes the object instead of its transform and finds the same tweens. No frame has run, so
  // completing skips both the 5 s delay and the motion.
  EXPECT_EQ(Tweens::Kill(*go, true), 1);
  EXPECT_EQ(completed, 1) << "kill with completion runs the callback once";
  EXPECT_EQ(tr().position().y, 7) << "and jumps to the end value";
  EXPECT_TRUE(finish.IsComplete());
}

TEST_F(Tweening, DelayThenLoops) {
  struct Case {
    LoopType type;
    int loops;
    float endX;
  } cases[] = {{LoopType::Restart, 3, 1}, {LoopType::Yoyo, 2, 0}, {LoopType::Yoyo, 3, 1}, {LoopType::Restart, 0, 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << EnumNames<LoopType>::names[static_cast<size_t>(c.type)] << " x" << c.loops);
    tr().SetPosition({0, 0, 0});
    // The callback holds a reference to this local, so the tween has to finish within the same
    // pass.
    int completed = 0;
    int runs = std::max(1, c.loops);
    Tween t =
        Tweens::MoveX(tr(), 1, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f).SetLoops(c.loops, c.type).OnComplete([&] {
          ++completed;
        });
    host.StepSeconds(0.2);
    EXPECT_EQ(tr().position().x, 0) << "nothing moves during the delay";
    // Stops 0.05 s before the end. With 3 loops the whole takes 0.25 + 1.5 = 1.75 s, and 0.2 + 1.5
    // = 1.7 s have passed after this step.
    host.StepSeconds(0.25 + 0.5 * runs - 0.2 - 0.05);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(t.CompletedLoops(), runs - 1);
    host.StepSeconds(0.1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t.CompletedLoops(), runs);
    EXPECT_EQ(tr().position().x, c.endX);
  }
}

TEST_F(Tweening, AZeroLengthTweenAppliesInTheFrameItIsMade) {
  Tween t = Tweens::Scale(tr(), {0.5f, 0.5f, 1}, 0);
  host.Step();
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(tr().localScale(), Vector3(0.5f, 0.5f, 1));
}

TEST_F(Tweening, ACompletionMayStartTheNextTween) {
  // Rises 10 units in 10 s, then again from there, without end.
  std::function<void()> rise = [&] {
    // The lambda refers to rise itself, so rise must stay alive while frames run. The start is
    // read when a tween is made: the first ends at 10, the second at 20, and the third is half
    // way, at 25, after 25 s.
    Tweens::MoveY(tr(), tr().position().y + 10, 10).SetEase(Ease::Linear).OnComplete(rise);
  };
  rise();
  host.StepSeconds(25);
  EXPECT_NEAR(tr().position().y, 25, 0.2f);
  EXPECT_EQ(Tweens::System()->ActiveCount(), 1);
}

TEST_F(Tweening, StartValuesAreReadWhenTheTweenStarts) {
  Tween t = Tweens::MoveX(tr(), 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  host.StepSeconds(0.25);
  tr().SetPosition({6, 0, 0});
  // Uses up the other half of the delay and then about half of the run: 6 + (10 - 6) / 2 = 8. A
  // start value read at creation would have given 5.
  host.StepSeconds(0.25 + 0.5 + 0.001);
  EXPECT_NEAR(tr().position().x, 8, 0.1f) << "from 6, where the object was at the start";
}

TEST_F(Tweening, GenericFloatTweenWithACurve) {
  float value = 2;
  Tween t = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 4, 1)
                .SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1))
                .SetLink(*go);
  // Half way the curve gives 0.5, so the value is 2 + (4 - 2) * 0.5 = 3.
  host.StepSeconds(0.5);
  EXPECT_NEAR(value, 3, 0.05f);
  Destroy(go);
  host.Step();
  EXPECT_FALSE(t.IsActive()) << "a linked tween dies with its object";
}

TEST(TweenHandles, OutliveTheirRuntime) {
  Tween t;
  {
    HeadlessHost host(TestContent());
    GameObject* go = host.runtime().CreateObject("X");
    t = Tweens::Move(go->transform(), {1, 1, 0}, 1);
    host.Step();
  }
  EXPECT_FALSE(t.IsActive());
  // The runtime is gone, so the whole chain has to do nothing on a stale handle, and Kill(true)
  // must not count as completing.
  t.SetEase(Ease::InBack).SetLoops(2).Kill(true);
  EXPECT_FALSE(t.IsComplete());
  EXPECT_FALSE(Tween().IsActive());
}

// ---- curves ---------------------------------------------------------------------------

bool ReadCurve(const char* text, AnimationCurve& out, std::string* error = nullptr) {
  // These names come back in the error text, where the bad-text test looks for them. The text
  // itself must be well-formed JSON; the cases only break the curve format.
  LoadContext ctx;
  ctx.file = "Curves.json";
  ctx.object = "Hero";
  ctx.field = "_decreaseAnimationCurve";
  bool ok = FieldCodec<AnimationCurve>::Read(Json::parse(text), out, ctx);
  if (error) *error = ctx.error;
  return ok;
}

TEST(Curves, ReadFromSceneText) {
  struct Case {
    const char* text;
    float at, value;
  } cases[] = {
      {"[[0, 0], [1, 1]]", 0.25f, 0.25f},  // smooth slopes: a straight line
      {R"({"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                    {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]})",
       0.25f, 0.15625f},                              // flat ends: ease in and out
      {"[[0, 0, 0, 2], [1, 1, 0, 0]]", 0.5f, 0.75f},  // steep start
      {"[[0, 1], [0.5, 3], [1, 1]]", 0.5f, 3},        // passes through its keys
      {"[[0, 1], [0.5, 3], [1, 1]]", 2, 1},           // holds the end
      {"[[0.5, 2]]", 0, 2},                           // one key: constant
  };
  // A list key is time, value, in-tangent, out-tangent. Flat ends at 0.25 give 3 * 0.0625 - 2 *
  // 0.015625 = 0.15625; an out-tangent of 2 adds 2 * 0.125 to the middle value 0.5, giving 0.75.
  for (auto& c : cases) {
    AnimationCurve curve;
    ASSERT_TRUE(ReadCurve(c.text, curve)) << c.text;
    EXPECT_NEAR(curve.Evaluate(c.at), c.value, 1e-5f) << c.text << " at " << c.at;
  }
  EXPECT_NEAR(AnimationCurve::EaseInOut(0, 0, 1, 1).Evaluate(0.25f), 0.15625f, 1e-6f);
}

TEST(Curves, BadTextNamesTheFileObjectFieldAndKey) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {R"({"points": []})", "\"keys\""},
      {R"([[0, "a"]])", "key 0: value must be a number"},
      {R"([[0, 0], [1]])", "key 1:"},
      {R"([[1, 0], [0, 1]])", "times must not go down"},
      {R"([{"time": 0, "value": 1, "slope": 2}])", "unknown entry 'slope'"},
      {R"("EaseInOut")", "expected a list"},
  };
  for (auto& c : cases) {
    AnimationCurve curve;
    std::string error;
    EXPECT_FALSE(ReadCurve(c.text, curve, &error)) << c.text;
    EXPECT_NE(error.find("Curves.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Hero"), std::string::npos) << error;
    EXPECT_NE(error.find("_decreaseAnimationCurve"), std::string::npos) << error;
    // The part that tells the faults apart. Keys are counted from 0, so the short second key is
    // reported as key 1.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(Curves, EaseNamesReadFromSceneText) {
  LoadContext ctx;
  ctx.file = "Anim.json";
  Ease e = Ease::Linear;
  ASSERT_TRUE(FieldCodec<Ease>::Read(Json("InOutCubic"), e, ctx));
  EXPECT_EQ(e, Ease::InOutCubic);
  EXPECT_FALSE(FieldCodec<Ease>::Read(Json("Flashy"), e, ctx));
  EXPECT_NE(ctx.error.find("Flash"), std::string::npos) << "lists the names it knows";
}

}  // namespace
}  // namespace wf::test
