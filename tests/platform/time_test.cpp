// Game time: routines, time scale and the fixed physics step.
#include <gtest/gtest.h>

#include "TestComponents.h"

namespace wf::test {
namespace {

class Waiter : public Component {
public:
  float wait = 1.0f;
  // -1 means not resumed yet; frame numbers do not go that low.
  int resumedAtFrame = -1;
  int loops = 0;
  Routine WaitOnce() {
    co_await Wait(wait);
    resumedAtFrame = Time::frameCount();
  }
  Routine Forever() {
    for (;;) {
      ++loops;
      co_await NextFrame();
    }
  }
};

struct Timed : ::testing::Test {
  // Runs after `host` is constructed and before the test body, so the types are known by the time
  // MakeWaiter adds a component.
  void SetUp() override { RegisterTestTypes(); }
  HeadlessHost host{TestContent()};
  Waiter* MakeWaiter() { return host.runtime().CreateObject("W")->AddComponent<Waiter>(); }
};

TEST_F(Timed, WaitsCountScaledTime) {
  struct Case {
    float scale, wait;
    // wait / scale * 60, but at least 1: a wait of 1 at scale 0.5 takes 120 frames, and a wait of
    // 0 still resumes in the next frame.
    int frames;  // frames from the frame the routine started in, at 60 per second
  } cases[] = {{1.0f, 1.0f, 60}, {0.5f, 1.0f, 120}, {2.0f, 1.0f, 30}, {1.0f, 0.0f, 1}, {0.5f, 0.0f, 1}};
  for (auto& c : cases) {
    host.runtime().timeScale = c.scale;
    Waiter* w = MakeWaiter();
    w->wait = c.wait;
    host.Step();
    int start = host.frame();
    w->StartCoroutine(w->WaitOnce());
    // Stops one frame short to catch an early resume; the single step after it catches a late one.
    host.Step(c.frames - 1);
    EXPECT_EQ(w->resumedAtFrame, -1) << "scale " << c.scale << " wait " << c.wait;
    host.Step();
    EXPECT_EQ(w->resumedAtFrame, start + c.frames) << "scale " << c.scale << " wait " << c.wait;
  }
}

TEST_F(Timed, ARoutineEndsWithItsObject) {
  Waiter* w = MakeWaiter();
  host.Step();
  w->StartCoroutine(w->Forever());
  EXPECT_EQ(w->loops, 1) << "runs at once up to its first wait";
  host.Step(3);
  // One pass at the start plus one for each of three frames.
  EXPECT_EQ(w->loops, 4);
  w->gameObject().SetActive(false);
  host.Step(2);
  EXPECT_EQ(w->loops, 4) << "deactivation ends it";
  w->gameObject().SetActive(true);
  w->StartCoroutine(w->Forever());
  Destroy(&w->gameObject());
  host.Step(3);
  // Zero covers both routines, the one ended by deactivation and the one whose object was
  // destroyed.
  EXPECT_EQ(host.runtime().routineCount(), 0u);
}

TEST_F(Timed, FixedStepsFollowScaledTimeAndAForceChangesVelocityByFOverMTimesDt) {
  // 0.02 s of game time per step: 50 steps per second at scale 1, 10 at 0.2.
  struct Case {
    float scale;
    int steps;
  } cases[] = {{1.0f, 50}, {0.2f, 10}, {0.0f, 0}};
  for (auto& c : cases) {
    host.runtime().timeScale = c.scale;
    auto* r = host.runtime().CreateObject("R")->AddComponent<Recorder>();
    host.Step();
    int before = r->fixedUpdates;
    host.Step(60);
    // 60 frames are one second, but a step may fall just before or after the edge of the measured
    // span.
    EXPECT_NEAR(r->fixedUpdates - before, c.steps, 1) << "scale " << c.scale;
  }
  // The last case left the scale at 0, where no fixed step would run.
  host.runtime().timeScale = 1;
  host.runtime().physics().SetGravity(Vector2(0, 0));
  GameObject* go = host.runtime().CreateObject("Body");
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->SetMass(2.0f);
  go->AddComponent<CircleCollider2D>();
  struct Push : Component {
    Rigidbody2D* rb;
    int left = 1;
    void FixedUpdate() override {
      if (left-- > 0) rb->AddForce({10, 0});
    }
  };
  go->AddComponent<Push>()->rb = rb;
  // Three frames are 0.05 s, enough for two steps of 0.02 s. Only the first pushes: 10 / 2 * 0.02
  // = 0.1.
  host.Step(3);
  EXPECT_NEAR(rb->velocity().x, 10.0f / 2.0f * 0.02f, 1e-6f) << "one step of force, then none";
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
}

TEST_F(Timed, ALongHitchIsClampedToAFewSteps) {
  auto* r = host.runtime().CreateObject("R")->AddComponent<Recorder>();
  host.Step();
  int before = r->fixedUpdates;
  // Unclamped, 30 s would mean 1500 steps of 0.02 s in one frame.
  host.runtime().Frame(30.0);  // the app was in the background for 30 s
  EXPECT_LE(r->fixedUpdates - before, Runtime::kMaxStepsPerFrame);
}

}  // namespace
}  // namespace wf::test
