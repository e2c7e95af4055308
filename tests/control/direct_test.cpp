// The direct controller: the release stops the ship and pushes it at once by
// the capped pull; no fuel is spent; time runs slowed only while a pull lasts,
// however the pull ends.
#include <gtest/gtest.h>

#include "control/PlayerController.h"
#include "flight/Engine.h"
#include "flight/ForcePoint.h"
#include "flight/ForcesController.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "resources/Tank.h"
#include "tests/control/ControlWorld.h"

namespace wf::test {
namespace {

using Kind = PointerEvent::Kind;

struct Direct : ControlWorld {
  Direct() {
    host.runtime().physics().SetGravity(Vector2(0, 0));
    host.runtime().CreateObject("Forces")->AddComponent<ForcesController>();
    ship = host.runtime().CreateObject("Ship");
    ship->tag = "Player";
    ship->transform().SetPosition(Vector3(1, -1, 0));
    body = ship->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    ship->AddComponent<ForcePoint>();
    ship->AddComponent<Engine>();
    fuel = ship->AddComponent<Tank>();
    fuel->Quantity = 10;
    ship->AddComponent<LineRenderer>();
    control = ship->AddComponent<PlayerController>();
    control->forceAmount = 2;
    control->powerLineLimit = 3;
    GameObject* arrow = host.runtime().CreateObject("Pointer");
    arrow->transform().SetParent(&ship->transform(), false);
    control->pointer = arrow;
    host.Step();  // every Start
  }
  /// Sets the ship moving, then presses, drags by `drag` pixels and releases.
  void Pull(Vector2 drag, Vector2 shipVelocity) {
    body->SetVelocity(shipVelocity);
    Send(Kind::MouseDown, kCentre);
    Send(Kind::MouseMove, kCentre + drag);
    Send(Kind::MouseUp, kCentre + drag);
  }
  GameObject* ship;
  Rigidbody2D* body;
  Tank* fuel;
  PlayerController* control;
};

TEST_F(Direct, TheReleaseStopsTheShipAndPushesItByTheCappedPull) {
  struct Case {
    const char* what;
    bool inverse;
    Vector2 drag;  // pixels, 128 a world unit
    Vector2 velocity;
  };
  const Case cases[] = {
      {"a tap stops the ship dead", false, {0, 0}, {0, 0}},
      {"one unit down pushes up at 2 units/s", false, {0, -128}, {0, 2}},
      {"5 units down-left are cut to 3: up-right at 6", false, {-384, -512}, {3.6f, 4.8f}},
      {"inverse: along the drag", true, {-384, -512}, {-3.6f, -4.8f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    control->inverse = c.inverse;
    Pull(c.drag, {7, -3});
    ExpectNear(body->velocity(), c.velocity, 1e-3f);
    EXPECT_EQ(fuel->Quantity, 10) << "no fuel, whatever the push";
    EXPECT_FALSE(control->pointer->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
  }
}

TEST_F(Direct, PointerAndLineShowThePullWhileHeld) {
  Send(Kind::MouseDown, kCentre);
  Send(Kind::MouseMove, kCentre + Vector2(-768, 0));  // 6 units left, cut to 3
  EXPECT_TRUE(control->pointer->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.25f);
  const Vector2 at(ship->transform().position());
  ExpectNear(Vector2(control->pointer->transform().position()), at + Vector2(3, 0), 1e-4f);
  ExpectNear(control->pointer->transform().up(), {1, 0}, 1e-4f);
  ExpectNear(Vector2(control->line()->GetPosition(0)), at, 1e-4f);
  ExpectNear(Vector2(control->line()->GetPosition(1)), at + Vector2(3, 0), 1e-4f);
  Send(Kind::MouseUp, kCentre + Vector2(-768, 0));
  ExpectNear(Vector2(control->line()->GetPosition(1)), {0, 0}, 0, "the line folds away");
}

TEST_F(Direct, APullCutShortGivesTimeItsPaceBack) {
  // Disabled mid-pull, then destroyed mid-pull: neither may leave the game slowed.
  Send(Kind::MouseDown, kCentre);
  ASSERT_EQ(Time::timeScale(), 0.25f);
  control->SetEnabled(false);
  EXPECT_EQ(Time::timeScale(), 1);
  control->SetEnabled(true);
  Send(Kind::MouseUp, kCentre);
  Time::SetTimeScale(0.5f);  // slowed by something else: not the controller's to undo
  control->SetEnabled(false);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  control->SetEnabled(true);
  Time::SetTimeScale(1);

  Send(Kind::MouseDown, kCentre);
  ASSERT_EQ(Time::timeScale(), 0.25f);
  host.runtime().Destroy(ship);
  host.Step();
  EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace wf::test
