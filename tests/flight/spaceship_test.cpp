// The ship turns to face its flight, keeps the moments it was away from each
// boosting path, and takes its path direction from the setters it passes.
#include "FlightWorld.h"
#include "flight/ConstDirectionsSetter.h"

namespace wf::test {
namespace {

using Spaceships = FlightWorld;

// Shows a turning threshold on squared speed that lies between 0.0008 and 0.0013. The expected
// angle is that of the velocity in degrees: atan2(0.02, 0.03) gives 33.69 for the first case, and
// straight down gives -90.
TEST_F(Spaceships, TurnsToFaceItsFlightAboveTheSpeedThreshold) {
  struct Case {
    Vector2 velocity;
    float rotation;
  } cases[] = {
      {{0.03f, 0.02f}, 33.690067f},  // squared speed 0.0013
      {{0.02f, 0.02f}, 10},          // squared speed 0.0008: left as it was
      {{-3, 0}, 180},
      {{0, -2}, -90},
  };
  for (const Case& c : cases) {
    Ship s = MakeShip({0, 0});
    // 10 degrees matches no direction of flight in the table, so a ship that keeps it has not been
    // turned. The velocity is set after a first step, so the turn is measured from a ship that is
    // already running.
    s.go->transform().SetRotation(10);
    host.Step();
    s.body->SetVelocity(c.velocity);
    host.Step(3);
    EXPECT_NEAR(s.go->transform().rotation(), c.rotation, 1e-3f) << c.velocity.x << "," << c.velocity.y;
    Destroy(s.go);
    host.Step();
  }
}

// The boosting path lies on y = 0 and the ship at x = 10, so its height is its distance to that
// path. Heights 1.5 and 1.51 pin the limit: exactly 1.5 still counts as near, anything tested
// beyond it renews the stamp.
TEST_F(Spaceships, TheBoostClockRestartsWhenAwayFromThePathOrWhilePressing) {
  PathConfiguration* boosting = nullptr;
  BezierPath* path = MakePath({{0, 0}, {20, 0}}, 0.25f, &boosting);
  boosting->EnablePathForwardBoosting = true;
  PathConfiguration* plain = nullptr;
  MakePath({{0, 5}, {20, 5}}, 0.25f, &plain);
  struct Case {
    const char* what;
    float height;
    bool press, renewed;
  } cases[] = {
      {"1.5 from the path, hands off", 1.5f, false, false},
      {"1.51 from the path", 1.51f, false, true},
      {"on the path, pressing", 0.5f, true, true},
  };
  for (const Case& c : cases) {
    Ship s = MakeShip({10, c.height});
    host.Step();
    ASSERT_EQ(s.ship->acceleratedPaths().size(), 1u) << "a path without boosting is not taken";
    // Stamps are looked up by the address of the path's vertices, not by the BezierPath component.
    const PathVertices* key = path->path().get();
    const double start = s.ship->LastTimeOutsideOfPath.at(key).seconds;
    if (c.press) host.Queue({PointerEvent::Kind::MouseDown, 0, {100, 100}});
    host.Step(30);
    const double last = s.ship->LastTimeOutsideOfPath.at(key).seconds;
    // Compared exactly with the clock after 30 steps, so the stamp must have been written in the
    // last of them and not just once after the start.
    if (c.renewed) EXPECT_EQ(last, host.clock().Now().seconds) << c.what;
    else EXPECT_EQ(last, start) << c.what;
    // The release keeps the press from being held into whatever runs next on this host.
    if (c.press) host.Queue({PointerEvent::Kind::MouseUp, 0, {100, 100}});
    Destroy(s.go);
    host.Step();
  }
}

// Each zone is 0.5 wide and the ship's radius is 0.25, so they touch from x = 1.5 to 2.5 at the
// first setter and from 4.5 to 5.5 at the second. The first writes true and the second false,
// which shows that both values are really applied.
TEST_F(Spaceships, DirectionSettersGiveThePassingShipItsPathDirection) {
  auto setter = [&](float x, bool reverse) {
    GameObject* go = host.runtime().CreateObject("Setter");
    go->transform().SetPosition({x, 0});
    auto* box = go->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    box->size = {0.5f, 4};
    box->Rebuild();
    go->AddComponent<ConstDirectionsSetter>()->ReverceDirection = reverse;
  };
  setter(2, true);
  setter(5, false);
  Ship s = MakeShip({0, 0}, {5, 0});
  s.go->AddComponent<CircleCollider2D>()->radius = 0.25f;
  GameObject* rock = host.runtime().CreateObject("Rock");  // passes without a Spaceship
  // At height 1 the rock still crosses both zones, which reach from y = -2 to 2, at the same
  // moments as the ship. It stays clear of the ship, since their radii add up to only 0.5.
  rock->transform().SetPosition({0, 1});
  auto* rb = rock->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetVelocity({5, 0});
  rock->AddComponent<CircleCollider2D>()->radius = 0.25f;

  host.StepSeconds(0.5);  // x = 2.5: through the first zone
  EXPECT_TRUE(s.ship->ReversedPathDirection);
  host.StepSeconds(0.2);  // x = 3.5: out of it again, direction kept
  EXPECT_TRUE(s.ship->ReversedPathDirection);
  host.StepSeconds(0.6);  // x = 6.5: through the second zone
  EXPECT_FALSE(s.ship->ReversedPathDirection);
}

}  // namespace
}  // namespace wf::test
