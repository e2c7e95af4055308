// The virtual camera eases toward its target and drives the main camera.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/render/Camera.h"
#include "platform/rig/FollowCamera.h"

namespace wf::test {
namespace {

// Builds a headless world holding a tagged main camera at depth -10, a target object and a
// FollowCamera on an object of its own. The tests move the target, step the host and read the main
// camera's transform, so they check what the rig drives rather than the rig's own position. No
// follow target is set here; a test that needs one calls SetFollow.
struct Rig : ::testing::Test {
  void SetUp() override {
    RegisterTestTypes();
    GameObject* cam = host.runtime().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    mainCamera = &cam->transform();
    target = host.runtime().CreateObject("Ship");
    rig = host.runtime().CreateObject("Virtual Camera")->AddComponent<FollowCamera>();
  }
  HeadlessHost host{TestContent()};
  Transform* mainCamera = nullptr;
  GameObject* target = nullptr;
  FollowCamera* rig = nullptr;
};

TEST_F(Rig, ApproachesTheTargetDampedAndConverges) {
  target->transform().SetPosition({10, -4, 0});
  rig->offset = {0, 1};
  rig->SetFollow(&target->transform());
  float lastGap = 1e9f;
  for (int i = 0; i < 30; ++i) {
    host.Step();
    Vector2 cam(mainCamera->position());
    // The aim is the target plus the offset: (10, -4) + (0, 1) = (10, -3).
    float gap = Vector2::Distance(cam, {10, -3});
    EXPECT_LT(gap, lastGap) << "frame " << i;
    EXPECT_GT(gap, 0.0f) << "a damped camera does not jump onto the target";
    lastGap = gap;
  }
  host.Step(300);
  EXPECT_NEAR(mainCamera->position().x, 10, 1e-3f);
  EXPECT_NEAR(mainCamera->position().y, -3, 1e-3f);
  EXPECT_EQ(mainCamera->position().z, -10) << "the camera keeps its depth";
}

TEST_F(Rig, StepFollowsDampingAndDeadZonePerAxis) {
  rig->damping = {0, 1};
  // The zone is a full height centred on the camera, so 2 allows 1 either way: a y gap of 0.9
  // causes no move, while a target at 3 gives the goal 3 - 1 = 2.
  rig->deadZone = {0, 2};
  struct Case {
    Vector2 from, to;
    float dt;
    Vector2 expect;
  } cases[] = {
      {{0, 0}, {5, 0.9f}, 0.1f, {5, 0}},                           // x snaps, y rests in the zone
      {{0, 0}, {0, 3}, 1.0f, {0, 2 + (0 - 2) * std::exp(-1.0f)}},  // y aims at the zone's edge
      {{0, 0}, {0, -3}, 0.0f, {0, 0}},                             // no time, no move
  };
  for (const Case& c : cases) {
    Vector2 got = rig->Step(c.from, c.to, c.dt);
    EXPECT_NEAR(got.x, c.expect.x, 1e-5f);
    EXPECT_NEAR(got.y, c.expect.y, 1e-5f);
  }
}

TEST_F(Rig, NoTargetOrAGoneTargetLeavesTheCameraAlone) {
  host.Step(5);
  EXPECT_EQ(Vector2(mainCamera->position()), Vector2(0, 0));
  target->transform().SetPosition({3, 3, 0});
  rig->SetFollow(&target->transform());
  // Without damping a single step lands on the target, which allows the exact comparison below.
  rig->damping = {0, 0};
  host.Step();
  EXPECT_EQ(Vector2(mainCamera->position()), Vector2(3, 3));
  Destroy(target);
  host.Step(3);
  EXPECT_EQ(rig->follow(), nullptr);
  EXPECT_EQ(Vector2(mainCamera->position()), Vector2(3, 3));
}

}  // namespace
}  // namespace wf::test
