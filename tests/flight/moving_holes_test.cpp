// Black holes that move: carried along a route or round a point, they pull
// from where they are at each physics step, and capture a ship they run into.
#include <cmath>

#include "FlightWorld.h"
#include "enemies/PatrolMover.h"

namespace wf::test {
namespace {

struct MovingHoles : FlightWorld {
  ForcesController* Driver() {
    return host.runtime().CreateObject("Forces")->AddComponent<ForcesController>();
  }
  /// A ship the forces cannot move (kinematic), so the pull can be read at a
  /// fixed place while the hole goes by.
  Ship PinnedShip(Vector2 at) {
    Ship s = MakeShip(at);
    s.body->SetBodyType(RigidbodyType2D::Kinematic);
    s.ship->ElasticHoming = false;
    return s;
  }
  // The Gaussian pull of a black hole of mass m at distance d.
  static float Pull(float m, float d) { return 5 * m * std::exp(d * d / -18); }
};

TEST_F(MovingHoles, ThePullFollowsTheHoleWhereverItsMoverTakesIt) {
  enum class Mover { Patrol };
  for (Mover kind : {Mover::Patrol}) {
    SCOPED_TRACE("on a patrol route");
    BlackHole* hole = MakeHole({-3, 2}, 2, 0.5f);
    if (kind == Mover::Patrol) {
      auto* m = hole->gameObject().AddComponent<PatrolMover>();
      m->points = {{0, 0}, {6, 0}};
      m->speed = 2;
    }
    Ship s = PinnedShip({0, -1});
    ForcesController* forces = Driver();
    host.Step();
    Vector2 last(1e9f, 1e9f);
    for (int check = 0; check < 5; ++check) {
      host.Step(20);
      const Vector2 at = hole->Position();
      EXPECT_GT(Vector2::Distance(at, last), 0.3f) << "the hole moves between two looks";
      last = at;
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
  // The hole sweeps right along y = 0 at 1.5 units/s, towards a ship at rest
  // just above its line.
  BlackHole* hole = MakeHole({-4, 0}, 3, 0.8f);
  auto* mover = hole->gameObject().AddComponent<PatrolMover>();
  mover->points = {{0, 0}, {9, 0}};
  mover->speed = 1.5f;
  Ship s = MakeShip({0, 0.3f});
  s.body->drag = 1.5f;
  s.body->SetDrag(1.5f);  // a heavy drag: the ship settles in the well instead of swinging through it
  ForcesController* forces = Driver();
  host.Step();

  std::vector<const IMassPoint*> holes;
  for (auto* h : FindObjectsOfType<BlackHole>()) holes.push_back(h);
  bool captured = false;
  for (int f = 0; f < 60 * 6 && !captured; ++f) {
    host.Step();
    captured = GravityForceCalculator::GetCapturingBlackHole(*s.ship, holes) == hole;
  }
  ASSERT_TRUE(captured) << "the moving hole reaches the ship and captures it";
  ASSERT_NE(forces->gravity(), nullptr);

  // Carried along: for the next three seconds the ship swings about the hole's
  // heart, never farther than two horizons from it, while the hole goes on by
  // more than four units.
  const Vector2 capturedAt = hole->Position();
  const Vector2 shipAt = s.ship->Position();
  float farthest = 0;
  for (int f = 0; f < 180; ++f) {
    host.Step();
    farthest = std::max(farthest, Vector2::Distance(s.ship->Position(), hole->Position()));
  }
  EXPECT_GT(hole->Position().x - capturedAt.x, 4.0f);
  EXPECT_GT(s.ship->Position().x - shipAt.x, 3.5f);
  EXPECT_LT(farthest, 2 * hole->EventHorizonRadius);
}

}  // namespace
}  // namespace wf::test
