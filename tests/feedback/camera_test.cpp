// Camera follow and the hero: the camera's damped approach to the ship, the
// follow camera handed the ship, the figure and trail sized by a tank, and the
// hero's animation sent on by "returnTuvrik".
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GameTypes.h"
#include "feedback/Character.h"
#include "platform/anim/Animator.h"
#include "platform/host/Hosts.h"
#include "platform/render/Trail.h"
#include "platform/rig/FollowCamera.h"
#include "platform/tween/Tween.h"
#include "resources/Tank.h"

namespace wf {
namespace {

// Each test builds its own HeadlessHost, loads the HudCamera scene into it through Load and
// advances it with Step or StepSeconds. The tank tests look the tank up after loading, change it,
// and step on before they read the hero's scale or the trail's width, since the new sizes show
// only after a frame has run.
class CameraAndHero : public ::testing::Test {
protected:
  void SetUp() override { RegisterGameTypes(); }
  static HeadlessHost::Options At(double frameTime) {
    HeadlessHost::Options o;
    o.contentRoot = WF_TEST_DATA "/content";
    o.frameTime = frameTime;
    return o;
  }
  // Has to return void, because ASSERT_TRUE leaves the function it stands in with a plain return.
  // It ends Load only, not the test that called it.
  void Load(HeadlessHost& host) {
    std::string err;
    ASSERT_TRUE(host.LoadScene("HudCamera", &err)) << err;
  }
  // Paths other than "Ship" are relative to the ship, so "Hero" means its child. The object must
  // exist in the scene: the result is a reference and cannot report a miss.
  static GameObject& Obj(HeadlessHost& host, const std::string& path) {
    GameObject* ship = host.runtime().Find("Ship");
    if (path == "Ship") return *ship;
    return ship->transform().Find(path)->gameObject();
  }
};

TEST_F(CameraAndHero, CameraEasesTowardTheShipCriticallyDampedAtAnyFrameRate) {
  // Ship resting 10 units to the right. Critically damped with smooth time
  // 0.3 s: after 0.3 s about 1 − 3e^−2 ≈ 59 % of the way, never past it.
  for (double frameTime : {1.0 / 60, 1.0 / 30, 1.0 / 120}) {
    SCOPED_TRACE(frameTime);
    // A new host for each rate puts the camera back at its start, at rest.
    HeadlessHost host(At(frameTime));
    Load(host);
    Transform& cam = host.runtime().Find("Main Camera")->transform();
    host.Step();
    float first = cam.position().x;
    host.Step();
    // Distance covered in the second frame alone. If the velocity were lost between frames, this
    // step would be the shorter one, since less of the way is left.
    float second = cam.position().x - first;
    EXPECT_GT(first, 0.0f);
    EXPECT_GT(second, first) << "starts from rest and speeds up: the velocity carries between frames";
    float last = cam.position().x;
    // The small margin keeps rounding in the summed frame times from adding a frame: 0.3 s is 18
    // frames at 1/60, 9 at 1/30 and 36 at 1/120.
    while (host.runtime().time() < 0.3 - 1e-6) {
      host.Step();
      EXPECT_GE(cam.position().x, last) << "moves only toward the ship";
      last = cam.position().x;
    }
    EXPECT_NEAR(cam.position().x, 10 * (1 - 3 * std::exp(-2.0f)), 0.25f);
    host.StepSeconds(3);
    EXPECT_NEAR(cam.position().x, 10.0f, 1e-3f);
    EXPECT_LE(cam.position().x, 10.0f) << "no overshoot";
    EXPECT_EQ(cam.position().y, 0.0f);
    EXPECT_EQ(cam.position().z, -10.0f) << "the camera keeps its own depth";
  }
}

TEST_F(CameraAndHero, PlayerFollowerHandsTheShipToTheFollowCamera) {
  HeadlessHost host(At(1.0 / 60));
  Load(host);
  host.Step();
  auto* rig = host.runtime().Find("Rig")->GetComponent<FollowCamera>();
  EXPECT_EQ(rig->follow(), &Obj(host, "Ship").transform());
}

TEST_F(CameraAndHero, FigureScaleFollowsTheTankEasedByTheCurveOfTheChange) {
  HeadlessHost host(At(1.0 / 60));
  Load(host);
  host.Step();
  Transform& hero = Obj(host, "Hero").transform();
  PlayerTank& tank = *FindPlayerTank(UnitType::Fuel);
  EXPECT_EQ(hero.localScale(), Vector3(1, 1, 1)) << "50 of 100 between 0.5 and 1.5, set at once";

  // 8 frames is past half of the 0.25 s change: the increase curve is already
  // at its end there, the decrease curve has barely left its start.
  struct Case {
    int change;
    float from, to, at8;
  } cases[] = {
      {+10, 1.0f, 1.1f, 1.1f},
      {-20, 1.1f, 0.9f, 1.1f},
  };
  // The rows build on each other and must keep their order: the tank goes from 50 to 60 to 40,
  // which gives 0.5 + 0.6 = 1.1 and then 0.5 + 0.4 = 0.9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    tank.Add(c.change, false);
    host.Step(8);
    EXPECT_NEAR(hero.localScale().x, c.at8, 0.005f);
    EXPECT_EQ(hero.localScale().z, 1.0f);
    // Sixteen frames in all are about 0.267 s, just past the 0.25 s change, so the size has
    // settled before the next row starts.
    host.Step(8);
    EXPECT_NEAR(hero.localScale().x, c.to, 1e-4f) << "the change lasts 0.25 s";
    EXPECT_NEAR(hero.localScale().y, c.to, 1e-4f);
  }

  // Two changes in consecutive frames: two tweens, the later ends at the later size.
  int before = Tweens::System()->ActiveCount();
  // The tank goes from 40 to 50 to 60, with a frame after each change so that each starts its own
  // tween. Counting from the earlier total leaves out tweens that were already running.
  tank.Add(10, false);
  host.Step();
  tank.Add(10, false);
  host.Step();
  EXPECT_EQ(Tweens::System()->ActiveCount(), before + 2) << "the first change is not stopped";
  host.StepSeconds(0.5);
  EXPECT_NEAR(hero.localScale().x, 1.1f, 1e-4f);
}

TEST_F(CameraAndHero, TrailWidthFollowsTheTankFromTheNextFrame) {
  HeadlessHost host(At(1.0 / 60));
  Load(host);
  host.Step();
  auto& trail = *Obj(host, "Trail").GetComponent<TrailRenderer>();
  PlayerTank& tank = *FindPlayerTank(UnitType::Fuel);
  EXPECT_NEAR(trail.startWidth, 0.3f, 1e-6f) << "half full, before the first frame";
  struct Case {
    int quantity;
    float width;
  } cases[] = {{100, 0.5f}, {0, 0.1f}, {25, 0.2f}};
  // The width runs from 0.1 when empty to 0.5 when full, so 25 of 100 gives 0.1 + 0.25 × 0.4 =
  // 0.2. Quantity is assigned directly here, not through Add, and a single frame must still bring
  // both ends of the trail to the new width.
  for (const Case& c : cases) {
    tank.Quantity = c.quantity;
    host.Step();
    EXPECT_NEAR(trail.startWidth, c.width, 1e-6f) << c.quantity;
    EXPECT_NEAR(trail.endWidth, c.width, 1e-6f) << c.quantity;
  }
}

TEST_F(CameraAndHero, AnEmptyVolumeTankLeavesTheMinimumSizesInsteadOfDividingByZero) {
  HeadlessHost host(At(1.0 / 60));
  Load(host);
  host.Step();
  PlayerTank& tank = *FindPlayerTank(UnitType::Fuel);
  // With both at zero the fill share would be 0 / 0, which is NaN in floating point, and a NaN
  // scale or width would fail both comparisons below. Half a second leaves room for a 0.25 s size
  // change to finish.
  tank.Volume = 0;
  tank.Quantity = 0;
  host.StepSeconds(0.5);
  EXPECT_EQ(Obj(host, "Hero").transform().localScale(), Vector3(0.5f, 0.5f, 1));
  EXPECT_NEAR(Obj(host, "Trail").GetComponent<TrailRenderer>()->startWidth, 0.1f, 1e-6f);
}

TEST_F(CameraAndHero, TheHeroStateWithReturnTuvrikSendsTheAnimationOnAtOnce) {
  HeadlessHost host(At(1.0 / 60));
  Load(host);
  host.Step();
  auto& anim = *Obj(host, "Hero").GetComponent<Animator>();
  ASSERT_EQ(anim.CurrentStateName(), "Idle");
  anim.SetTrigger("cheer");
  host.Step();
  EXPECT_EQ(anim.CurrentStateName(), "Cheer");
  host.Step();
  EXPECT_EQ(anim.CurrentStateName(), "Idle") << "entering the state set \"returnTuvrik\"";
  host.Step(5);
  EXPECT_EQ(anim.CurrentStateName(), "Idle") << "the trigger was used up by that one move";
}

}  // namespace
}  // namespace wf
