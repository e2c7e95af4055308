// Black holes that move: carried along a route or round a point, they pull
// from where they are at each physics step, and capture a ship they run into.
#include <cmath>

#include "FlightWorld.h"
#include "enemies/PatrolMover.h"
#include "flight/OrbitMover.h"

namespace wf::test {
namespace {

enum class Mover { Patrol, Orbit };

struct MovingHoles : FlightWorld {
  ForcesController* Driver() { return host.runtime().CreateObject("Forces")->AddComponent<ForcesController>(); }
  /// A ship the forces cannot move (kinematic), so the pull can be read at a
  /// fixed place while the hole goes by.
  Ship PinnedShip(Vector2 at) {
    Ship s = MakeShip(at);
    s.body->SetBodyType(RigidbodyType2D::Kinematic);
    s.ship->ElasticHoming = false;
    return s;
  }
  /// Puts `hole` on a patrol route from where it is to `to` (relative), or on
  /// an orbit round `centre` starting where it is.
  void Move(BlackHole* hole, Mover kind, Vector2 target, float speed) {
    const Vector2 at = hole->Position();
    if (kind == Mover::Patrol) {
      auto* m = hole->gameObject().AddComponent<PatrolMover>();
      m->points = {{0, 0}, target};
      m->speed = speed;
    } else {
      auto* m = hole->gameObject().AddComponent<OrbitMover>();
      m->center = target;
      m->radius = Vector2::Distance(at, target);
      const Vector2 d = at - target;
      m->phase = std::atan2(d.y, d.x) * 180 / 3.14159265f;
      m->angularSpeed = speed / m->radius * 180 / 3.14159265f;  // the same speed along its way
    }
  }
  // The Gaussian pull of a black hole of mass m at distance d.
  static float Pull(float m, float d) { return 5 * m * std::exp(d * d / -18); }
};

TEST_F(MovingHoles, ThePullFollowsTheHoleWhereverItsMoverTakesIt) {
  struct Case {
    const char* what;
    Mover kind;
    Vector2 start, target;
  } cases[] = {
      {"on a patrol route", Mover::Patrol, {-3, 2}, {6, 0}},
      {"round a point", Mover::Orbit, {-3, 2}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlackHole* hole = MakeHole(c.start, 2, 0.5f);
    Move(hole, c.kind, c.target, 2);
    Ship s = PinnedShip({0, -1});
    ForcesController* forces = Driver();
    host.Step();
    Vector2 last(1e9f, 1e9f);
    for (int check = 0; check < 5; ++check) {
      host.Step(20);
      const Vector2 at = hole->Position();
      EXPECT_GT(Vector2::Distance(at, last), 0.3f) << "the hole moves between two looks";
      last = at;
      ASSERT_NE(forces->gravity(), nullptr);
      const Vector2 pull = forces->gravity()->Get(*s.point);
      const Vector2 towards = at - Vector2(0, -1);
      ExpectNear(pull, towards.normalized() * Pull(2, towards.magnitude()), 1e-3f,
                 "pulled towards where the hole is now");
    }
    Destroy(&hole->gameObject());
    Destroy(s.go);
    Destroy(&forces->gameObject());
    host.Step();
  }
}

TEST_F(MovingHoles, AHoleThatRunsIntoTheShipCapturesItAndCarriesItAlong) {
  // The hole comes at 1.5 units/s towards a ship at rest just off its way:
  // along y = 0 from the left, or round a circle of radius 6 anticlockwise from
  // below.
  struct Case {
    const char* what;
    Mover kind;
    Vector2 start, target, ship;
  } cases[] = {
      {"on a patrol route", Mover::Patrol, {-4, 0}, {9, 0}, {0, 0.3f}},
      {"round a point", Mover::Orbit, {0, -6}, {0, 0}, {4.03f, -4.03f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlackHole* hole = MakeHole(c.start, 3, 0.8f);
    Move(hole, c.kind, c.target, 1.5f);
    Ship s = MakeShip(c.ship);
    s.body->drag = 1.5f;
    s.body->SetDrag(1.5f);  // a heavy drag: the ship settles in the well instead of swinging through it
    ForcesController* forces = Driver();
    host.Step();

    const std::vector<const IMassPoint*> holes{hole};
    bool captured = false;
    for (int f = 0; f < 60 * 6 && !captured; ++f) {
      host.Step();
      captured = GravityForceCalculator::GetCapturingBlackHole(*s.ship, holes) == hole;
    }
    ASSERT_TRUE(captured) << "the moving hole reaches the ship and captures it";

    // Carried along: for the next three seconds the ship stays within two
    // horizons of the hole's heart, while the hole goes on by more than four
    // units.
    const Vector2 holeAt = hole->Position();
    const Vector2 shipAt = s.ship->Position();
    float farthest = 0;
    for (int f = 0; f < 180; ++f) {
      host.Step();
      farthest = std::max(farthest, Vector2::Distance(s.ship->Position(), hole->Position()));
    }
    EXPECT_GT(Vector2::Distance(hole->Position(), holeAt), 4.0f);
    EXPECT_GT(Vector2::Distance(s.ship->Position(), shipAt), 3.5f);
    EXPECT_LT(farthest, 2 * hole->EventHorizonRadius);
    Destroy(&hole->gameObject());
    Destroy(s.go);
    Destroy(&forces->gameObject());
    host.Step();
  }
}

}  // namespace
}  // namespace wf::test
