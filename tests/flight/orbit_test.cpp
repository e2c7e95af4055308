// Things that circle: the orbit mover's position over game time, around a
// point and around a moving object, and black holes whose pull follows them.
#include <utility>

#include "FlightWorld.h"
#include "flight/OrbitMover.h"

namespace wf::test {
namespace {

struct Orbits : FlightWorld {
  OrbitMover* MakeOrbit(const std::string& name, Vector2 centre, float radius, float speed, bool clockwise,
                        float phase) {
    GameObject* go = host.runtime().CreateObject(name);
    auto* orbit = go->AddComponent<OrbitMover>();
    orbit->center = centre;
    orbit->radius = radius;
    orbit->angularSpeed = speed;
    orbit->clockwise = clockwise;
    orbit->phase = phase;
    return orbit;
  }
  // Runs physics steps until the orbit has run `seconds` of game time (a frame
  // of 1/60 s holds at most one step of 0.02 s, so it stops exactly there).
  void RunTo(const OrbitMover& orbit, double seconds) {
    while (orbit.elapsed() < seconds - 1e-6) host.Step();
  }
  static Vector2 At(const OrbitMover& o) { return Vector2(o.transform().position()); }
};

TEST_F(Orbits, PositionOverGameTime) {
  struct Case {
    const char* what;
    float speed;
    bool clockwise;
    float phase;
    double t;
    Vector2 expect;
  } cases[] = {
      // Centre (1, 2), radius 2.
      {"a quarter turn", 90, false, 0, 1, {1, 4}},
      {"half a turn", 90, false, 0, 2, {-1, 2}},
      {"past a whole turn", 90, false, 0, 4.5, {1 + 1.41421356f, 2 + 1.41421356f}},
      {"clockwise", 90, true, 0, 1, {1, 0}},
      {"phase 180, a quarter turn", 90, false, 180, 1, {1, 0}},
      {"phase 90, clockwise, half a turn", 90, true, 90, 2, {1, 0}},
      {"standing still", 0, false, 45, 3, {1 + 1.41421356f, 2 + 1.41421356f}},
      {"slow, 0.4 s", 30, false, 0, 0.4, {1 + 2 * 0.9781476f, 2 + 2 * 0.2079117f}},
  };
  for (const Case& c : cases) {
    OrbitMover* orbit = MakeOrbit(c.what, {1, 2}, 2, c.speed, c.clockwise, c.phase);
    RunTo(*orbit, c.t);
    ExpectNear(At(*orbit), c.expect, 1e-3f, c.what);
    host.runtime().Destroy(&orbit->gameObject());
    host.Step();
  }
}

TEST_F(Orbits, SlowedTimeSlowsTheOrbit) {
  OrbitMover* orbit = MakeOrbit("Moon", {0, 0}, 1, 90, false, 0);
  host.runtime().timeScale = 0.25f;
  host.StepSeconds(2.0);  // half a second of game time
  EXPECT_NEAR(orbit->elapsed(), 0.5, 0.021);
  const float a = static_cast<float>(orbit->elapsed() * 90 * 3.14159265 / 180);
  ExpectNear(At(*orbit), {std::cos(a), std::sin(a)}, 1e-3f);
}

TEST_F(Orbits, AroundAnObjectFollowsItWhereverItGoes) {
  // A planet circling the origin, a moon circling the planet: the moon's
  // centre is the planet's live position. Made planet first, as a scene lists it.
  OrbitMover* planet = MakeOrbit("Planet", {0, 0}, 4, 90, false, 0);
  OrbitMover* moon = MakeOrbit("Moon", {100, 100}, 1, 180, true, 90);
  moon->around = Ref<GameObject>(&planet->gameObject());
  struct Case {
    double t;
    Vector2 planet, moon;
  } cases[] = {
      {0.02, {3.99803f, 0.12564f}, {3.99803f + 0.06279f, 0.12564f + 0.99803f}},
      {1, {0, 4}, {0, 3}},
      {2, {-4, 0}, {-4, 1}},
  };
  host.Step();
  for (const Case& c : cases) {
    RunTo(*moon, c.t);
    ExpectNear(At(*planet), c.planet, 2e-3f, "planet");
    ExpectNear(At(*moon), c.moon, 2e-3f, "moon");
  }
  // A plain object moved by hand takes its moon along at the next step.
  GameObject* rock = host.runtime().CreateObject("Rock");
  rock->transform().SetPosition(Vector3(10, 10, 0));
  OrbitMover* pebble = MakeOrbit("Pebble", {0, 0}, 2, 0, false, 0);
  pebble->around = Ref<GameObject>(rock);
  RunTo(*pebble, 0.02);
  ExpectNear(At(*pebble), {12, 10}, 1e-4f);
  rock->transform().SetPosition(Vector3(-5, 3, 0));
  RunTo(*pebble, 0.04);
  ExpectNear(At(*pebble), {-3, 3}, 1e-4f);
  // When the centre object goes away the orbit keeps its last centre.
  host.runtime().Destroy(rock);
  host.Step();
  RunTo(*pebble, 0.2);
  ExpectNear(At(*pebble), {-3, 3}, 1e-4f);
}

TEST_F(Orbits, BlackHolesInOrbitPullFromWhereTheyAre) {
  // Two holes circling each other (half a turn apart round a common centre)
  // and a ship resting at that centre: the pull swings round with them.
  Ship s = MakeShip({0, 10});
  s.ship->ElasticHoming = false;
  BlackHole* a = MakeHole({0, 0}, 10, 1);
  BlackHole* b = MakeHole({0, 0}, 4, 1);
  OrbitMover* oa = a->gameObject().AddComponent<OrbitMover>();
  OrbitMover* ob = b->gameObject().AddComponent<OrbitMover>();
  for (OrbitMover* o : {oa, ob}) {
    o->center = {0, 10};
    o->radius = 3;
    o->angularSpeed = 90;
  }
  ob->phase = 180;
  GravityForceCalculator field({a, b}, {});
  host.Step();
  // 5 × e^(−9/18) × (10 − 4) along the heavier hole's side.
  const float pull = 5 * std::exp(-0.5f) * 6;
  ExpectNear(field.Get(*s.point), {pull, 0}, 1e-2f, "the heavy hole to the right");
  RunTo(*oa, 1);
  ExpectNear(field.Get(*s.point), {0, pull}, 1e-2f, "a quarter turn later, above");
  RunTo(*oa, 3);
  ExpectNear(field.Get(*s.point), {0, -pull}, 1e-2f, "three quarters, below");
}

}  // namespace
}  // namespace wf::test

namespace wf::test {
namespace {

// The ship on an orbit ring (a closed circle path) with groove-like homing:
// the ring carries it round and round across the seam of its vertex list, a
// soft kick outward leaves it on the ring and a firm one lifts it off.
struct RingRide : FlightWorld {
  static constexpr float kRadius = 4;
  Ship ship{};
  void SetUpRide(Vector2 velocity) {
    GameObject* ring = host.runtime().CreateObject("Ring");
    auto* pc = ring->AddComponent<BezierPath>();
    pc->circleRadius = kRadius;
    pc->spacing = 0.2f;
    ring->AddComponent<PathConfiguration>()->PathSpeedMultiplier = 0.6f;
    host.runtime().CreateObject("Forces")->AddComponent<ForcesController>();
    ship = MakeShip({kRadius, 0}, velocity);
    ship.body->SetMass(10);
    ship.body->SetDrag(0.6f);
    ship.ship->ElasticHoming = false;
  }
  float OffRing() const { return std::fabs(Vector2(ship.go->transform().position()).magnitude() - kRadius); }
  // Seconds of game time, tracking the angle travelled (radians, anticlockwise)
  // and the farthest the ship strayed from the ring.
  void Ride(double seconds, float& turned, float& strayed) {
    Vector2 last(ship.go->transform().position());
    const int frames = static_cast<int>(seconds * 60 + 0.5);  // frames of 1/60 s
    for (int i = 0; i < frames; ++i) {
      host.Step();
      Vector2 now(ship.go->transform().position());
      turned += std::atan2(last.x * now.y - last.y * now.x, last.x * now.x + last.y * now.y);
      strayed = std::max(strayed, OffRing());
      last = now;
    }
  }
};

TEST_F(RingRide, TheRingCarriesTheShipRoundAndAcrossItsSeam) {
  SetUpRide({0, 4});
  float turned = 0, strayed = 0;
  Ride(12, turned, strayed);
  EXPECT_GT(turned, 2 * 2 * 3.14159f) << "more than two whole turns";
  EXPECT_LT(strayed, 0.35f) << "it stays in the groove";
  // A kick outward, as the slingshot gives one (the ship weighs 10).
  struct Case {
    float speed;
    bool leaves;
  } cases[] = {{3, false}, {6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Vector2 out = Vector2(ship.go->transform().position()).normalized();
    ship.body->AddForce(out * (c.speed * 10), ForceMode2D::Impulse);
    float t = 0, s = 0;
    Ride(3, t, s);
    if (c.leaves) {
      EXPECT_GT(OffRing(), 2.0f);
    } else {
      EXPECT_LT(OffRing(), 0.5f);
    }
  }
}

// Stands in for the engine: gives the force it is told to, once.
struct Thruster : Component, IForceSource {
  Vector2 next;
  Vector2 Get() override { return std::exchange(next, Vector2{}); }
};

TEST_F(RingRide, AShipStillUntilItsFirstKickWaitsBesideTheRingThenRides) {
  // Both resting a little outside the ring, where its pull reaches them.
  SetUpRide({0, 0});
  ship.go->transform().SetPosition(Vector3(kRadius + 0.3f, 0, 0));
  auto* thruster = ship.go->AddComponent<Thruster>();
  ship.point->stillUntilFirstKick = true;
  // The same ship without the flag, on the far side of the ring.
  Ship other = MakeShip({-kRadius - 0.3f, 0});
  other.body->SetMass(10);
  other.body->SetDrag(0.6f);
  other.ship->ElasticHoming = false;
  float turned = 0, strayed = 0;
  Ride(2, turned, strayed);
  EXPECT_LT(Vector2::Distance(Vector2(ship.go->transform().position()), {kRadius + 0.3f, 0}), 1e-4f) << "it waits";
  EXPECT_GT(Vector2::Distance(Vector2(other.go->transform().position()), {-kRadius - 0.3f, 0}), 1.0f)
      << "an ordinary ship is carried off";
  // The first kick, along the ring, starts the ride; the fields act from then on.
  thruster->next = {0, 3 * 10 / 0.02f};
  turned = 0;
  strayed = 0;
  Ride(5, turned, strayed);
  EXPECT_GT(turned, 3.14159f) << "more than half a turn";
  EXPECT_LT(strayed, 0.5f);
}

TEST_F(RingRide, ReversedTheRingCarriesItClockwise) {
  SetUpRide({0, -4});
  ship.ship->ReversedPathDirection = true;
  float turned = 0, strayed = 0;
  Ride(8, turned, strayed);
  EXPECT_LT(turned, -2 * 3.14159f) << "a whole turn clockwise";
  EXPECT_LT(strayed, 0.35f);
}

}  // namespace
}  // namespace wf::test
