// The gravity field: Gaussian wells, capture by event horizons, the elastic
// homing point, the path boost on the device clock, stabilising, path ties and
// which static objects take part.
#include "FlightWorld.h"
#include "platform/anim/Animator.h"
#include "platform/render/Oscillator.h"
#include "platform/rig/FollowCamera.h"
#include "platform/ui/Graphic.h"

namespace wf::test {
namespace {

using Field = GravityForceCalculator;

// The tests call the field directly on a ship's force point or mass point and compare the numbers,
// rather than watching how far the ship is moved.
struct Gravity : FlightWorld {
  // A ship at `at`, started (so its force point has found its body and mass
  // point), then given `velocity`.
  Ship Started(Vector2 at, Vector2 velocity = {}, bool elastic = true) {
    Ship s = MakeShip(at);
    s.ship->ElasticHoming = elastic;
    host.Step();
    // Set after the step, so this velocity has not yet carried the ship away from `at` when the
    // caller reads the field.
    s.body->SetVelocity(velocity);
    return s;
  }
};

// The pull is 5 × mass × e^(−d²/18). With mass 10 at distance 6 that is 50 × e^(−2) = 6.7668. At
// distance 0 the formula alone would give 50, but there is no direction to pull in, so zero is
// expected.
TEST_F(Gravity, ABlackHolePullsWithAGaussianWell) {
  struct Case {
    float distance;
    float pull;  // along +x, towards the hole
  } cases[] = {
      {3, 30.3265f},  // 5 × 10 × e^(−0.5)
      {0, 0},         // a point on top of the ship pulls nowhere
      {6, 6.7668f},
      {9, 0.5554f},
  };
  for (const Case& c : cases) {
    Ship s = Started({-c.distance, 0}, {}, false);
    BlackHole* hole = MakeHole({0, 0}, 10);
    // Passing the lists by hand keeps the scene out of it: only this hole and no path takes part.
    Field field({hole}, {});
    ExpectNear(field.Get(*s.point), {c.pull, 0}, 1e-3f, std::to_string(c.distance));
    Destroy(s.go);
    Destroy(&hole->gameObject());
    host.Step();
  }
}

// The horizons here have radius 3, so the holes at distances 1 and 2 both hold the ship and the
// one at 5 does not, for all its mass of 50. The capturing hole silences every other source, the
// path included.
TEST_F(Gravity, TheFarthestHoleWhoseHorizonHoldsTheShipCapturesIt) {
  Ship s = Started({0, 0});
  BlackHole* near = MakeHole({1, 0}, 4);
  BlackHole* far = MakeHole({0, 2}, 6);
  BlackHole* outside = MakeHole({-5, 0}, 50);
  BezierPath* path = MakePath({{-10, -1}, {10, -1}});
  Field field({near, far, outside}, {{path->path(), nullptr}});

  const Vector2 farPull = Vector2(0, 1) * (5 * 6 * std::exp(-4.0f / 18));
  ExpectNear(field.Get(*s.point), farPull, 1e-3f, "only the hole at distance 2 pulls");

  // Without elastic homing every point pulls: the three holes, the path's
  // homing point one unit below (mass 15) and its leading point one unit ahead
  // (mass 10), all by the Gaussian law.
  s.ship->ElasticHoming = false;
  // The pull per unit of mass at distance 1, about 4.73. It serves three sources: the near hole,
  // the homing point and the leading point.
  const float g1 = 5 * std::exp(-1.0f / 18);
  // Roughly 18.9 + 47.3 − 62.3 = 3.9 along x and 24.0 − 70.9 = −46.9 along y, far from the (0,
  // 24.0) of the captured case.
  const Vector2 all = Vector2(1, 0) * (4 * g1) + farPull + Vector2(-1, 0) * (5 * 50 * std::exp(-25.0f / 18)) +
                      Vector2(0, -1) * (15 * g1) + Vector2(1, 0) * (10 * g1);
  ExpectNear(field.Get(*s.point), all, 1e-3f, "no capture");

  std::vector<const IMassPoint*> list{near, far};
  s.ship->ElasticHoming = true;
  EXPECT_EQ(Field::GetCapturingBlackHole(*s.ship, list), far);
  // The holes are moved with no step in between, so the capture check has to work from their
  // present positions.
  far->transform().SetPosition({0, 1});
  EXPECT_EQ(Field::GetCapturingBlackHole(*s.ship, list), near) << "equal distances: the earlier hole";
  far->transform().SetPosition({0, 3});
  EXPECT_EQ(Field::GetCapturingBlackHole(*s.ship, list), near) << "on the horizon is outside it";
  // This point lies where the ship is, inside the near hole's horizon, so the null result comes
  // from its not being a Spaceship and not from distance.
  Spaceship::MassPoint notAShip({0, 0}, 1, true);
  EXPECT_EQ(Field::GetCapturingBlackHole(notAShip, list), nullptr);
}

// An elastic point pulls harder the farther away it is, 250 per unit here, up to and including a
// distance equal to its mass of 15, and not at all beyond. Without the flag the same point at
// distance 2 gives only 75 × e^(−4/18), about 60.
TEST_F(Gravity, TheElasticHomingPointIsASpringWithinItsMass) {
  Ship s = Started({0, 0});
  struct Case {
    float distance, pull;
    bool elastic;
  } cases[] = {
      {2, 500, true},
      {15, 3750, true},
      {15.01f, 0, true},
      {0, 0, true},
      {2, 5 * 15 * std::exp(-4.0f / 18), false},  // without elasticity: the Gaussian law
  };
  for (const Case& c : cases) {
    Spaceship::MassPoint point({0, c.distance}, 15, c.elastic);
    std::vector<const IMassPoint*> list{&point};
    ExpectNear(Field::GetAcceleration(*s.ship, list), {0, c.pull}, 1e-2f, std::to_string(c.distance));
  }
  EXPECT_EQ(Field::Elastic(15, 15, 3750), 3750);
  EXPECT_EQ(Field::Gauss(3, 5, 3, 3), 5);
}

// The boost fits 8 per second, capped at 40: 2.5 s gives 20, and 8 s gives 40 instead of 64. The
// leading mass is (10 + boost) × multiplier and the homing mass is 5 more, so boost 20 with
// multiplier 2 gives 60 and 65.
TEST_F(Gravity, ABoostingPathRampsUpOnTheDeviceClock) {
  PathConfiguration* config = nullptr;
  BezierPath* path = MakePath({{0, 0}, {20, 0}}, 0.25f, &config);
  config->EnablePathForwardBoosting = true;
  Ship s = Started({10, 1});
  Field field;
  ASSERT_EQ(field.paths().size(), 1u);
  // The ramp counts from this moment, which the ship keeps for each path. at() throws if the path
  // has no entry.
  const DateTime start = s.ship->LastTimeOutsideOfPath.at(path->path().get());

  struct Case {
    double seconds;
    float multiplier, boost, homing, leading;
  } cases[] = {
      {0, 1, 0, 15, 10},
      {2.5, 1, 20, 35, 30},
      {8, 1, 40, 55, 50},
      {2.5, 2, 20, 65, 60},
  };
  for (const Case& c : cases) {
    config->PathSpeedMultiplier = c.multiplier;
    // Set from the start time, not advanced, so the rows do not build on each other: the last one
    // goes back from 8 s to 2.5 s.
    host.clock().Set(start.seconds + c.seconds);
    EXPECT_NEAR(Field::GetPathForwardBoost(field.paths()[0], *s.ship), c.boost, 1e-3f) << c.seconds;
    Field::VirtualPoints v = field.GetVirtual(*s.point);
    ASSERT_EQ(v.count, 2);
    EXPECT_NEAR(v.points[0].Mass, c.homing, 1e-3f) << c.seconds;
    EXPECT_NEAR(v.points[1].Mass, c.leading, 1e-3f) << c.seconds;
    EXPECT_TRUE(v.points[0].IsElastic);
    EXPECT_FALSE(v.points[1].IsElastic);
  }
  // The clock still stands at 2.5 s, where the boost was 20, so the zero comes from the switch
  // alone.
  config->EnablePathForwardBoosting = false;
  EXPECT_EQ(Field::GetPathForwardBoost(field.paths()[0], *s.ship), 0);
}

// The ship sits one unit above its homing point, so +y is straight away from it. The value is 55
// times the cosine between velocity and that direction, never below zero. Speed does not matter:
// (3, 3) gives 55 × 0.7071 = 38.9.
TEST_F(Gravity, AStabilisingPathWeighsTheHomingPointWhenTheShipFliesAway) {
  PathConfiguration* config = nullptr;
  MakePath({{0, 0}, {20, 0}}, 0.25f, &config);
  config->EnablePathStabilizing = true;
  struct Case {
    const char* what;
    Vector2 velocity;
    float stabilising;
  } cases[] = {
      {"straight away", {0, 5}, 55},
      {"parallel", {5, 0}, 0},
      {"towards", {0, -5}, 0},
      {"at rest", {0, 0}, 0},
      {"away at 45 degrees", {3, 3}, 55 * std::sqrt(0.5f)},
  };
  for (const Case& c : cases) {
    Ship s = Started({10, 1}, c.velocity);
    Field field;
    s.body->SetVelocity(c.velocity);
    EXPECT_NEAR(Field::GetPathStabilizingValue(field.paths()[0], *s.ship, {10, 0}, 10), c.stabilising, 1e-3f) << c.what;
    Field::VirtualPoints v = field.GetVirtual(*s.point);
    // The value is added to the homing mass: flying straight away makes it 15 + 55 = 70.
    EXPECT_NEAR(v.points[0].Mass, 15 + c.stabilising, 1e-3f) << c.what;
    Destroy(s.go);
    host.Step();
  }
}

TEST_F(Gravity, TheNearestPathGuidesAndTheFirstGatheredWinsATie) {
  PathConfiguration* first = nullptr;
  PathConfiguration* second = nullptr;
  MakePath({{0, 0}, {20, 0}}, 0.25f, &first);
  MakePath({{0, 2}, {20, 2}}, 0.25f, &second);
  // The multiplier tells the paths apart by mass: the first gives a homing mass of 15, the second
  // 35.
  second->PathSpeedMultiplier = 3;
  Ship s = Started({10, 1});
  Field field;
  Field::VirtualPoints v = field.GetVirtual(*s.point);
  ASSERT_EQ(v.count, 2);
  ExpectNear(v.points[0].Position, {10, 0}, 1e-4f);
  EXPECT_NEAR(v.points[0].Mass, 15, 1e-4f);

  // Now the second path is 0.8 away and the first 1.2, so the same field must switch paths.
  s.go->transform().SetPosition({10, 1.2f});
  host.Step();
  v = field.GetVirtual(*s.point);
  ExpectNear(v.points[0].Position, {10, 2}, 1e-4f);
  EXPECT_NEAR(v.points[0].Mass, 35, 1e-4f) << "multiplier 3 × 10, plus 5";

  // Ten units past both ends, the nearest vertex is an end of an open path, which has no leading
  // point.
  s.go->transform().SetPosition({30, 1.2f});
  host.Step();
  v = field.GetVirtual(*s.point);
  EXPECT_EQ(v.count, 1) << "past the end: the end point alone";
}

TEST_F(Gravity, OnlyAMassPointThatIsTheFirstScriptComponentOfAStaticObjectPulls) {
  // The engine's own components in front of the black hole do not count,
  // whichever they are; a game script in front of it does.
  using Lead = void (*)(GameObject*);
  struct Case {
    const char* what;
    Lead lead;
    bool tagged;
    bool pulls;
  } cases[] = {
      {"black hole first", [](GameObject*) {}, true, true},
      {"after sprite and collider",
       [](GameObject* go) {
         go->AddComponent<SpriteRenderer>();
         go->AddComponent<CircleCollider2D>()->isTrigger = true;
       },
       true, true},
      {"after an animator", [](GameObject* go) { go->AddComponent<Animator>(); }, true, true},
      {"after a Bézier path", [](GameObject* go) { go->AddComponent<BezierPath>(); }, true, true},
      {"after an oscillator", [](GameObject* go) { go->AddComponent<Oscillator>(); }, true, true},
      {"after a follow camera", [](GameObject* go) { go->AddComponent<FollowCamera>(); }, true, true},
      {"after a UI text", [](GameObject* go) { go->AddComponent<Text>(); }, true, true},
      {"after another script", [](GameObject* go) { go->AddComponent<PathConfiguration>(); }, true, false},
      {"not tagged", [](GameObject*) {}, false, false},
  };
  for (const Case& c : cases) {
    GameObject* go = host.runtime().CreateObject("Hole");
    go->tag = c.tagged ? "Static object" : "Untagged";
    go->transform().SetPosition({3, 0});
    // Runs before the black hole is added, since the order of the components is what each row
    // tests.
    c.lead(go);
    go->AddComponent<BlackHole>()->Mass = 10;
    Ship s = Started({0, 0}, {}, false);
    Field field;
    // A hole that takes part pulls with about 30.3 at distance 3 and one left out with 0, so any
    // threshold between them would do.
    EXPECT_EQ(field.Get(*s.point).x > 1, c.pulls) << c.what;
    // The next row's field gathers from the scene again, so a hole left behind would pull in rows
    // that expect nothing.
    Destroy(go);
    Destroy(s.go);
    host.Step();
  }
}

TEST_F(Gravity, NoVirtualPointsWithoutPathsOrWithoutASpaceship) {
  Ship s = Started({0, 0});
  Field none;
  EXPECT_EQ(none.GetVirtual(*s.point).count, 0);
  MakePath({{-10, 0}, {10, 0}});
  // The probe has a body and a force point but no Spaceship.
  GameObject* probe = host.runtime().CreateObject("Probe");
  probe->AddComponent<Rigidbody2D>()->SetGravityScale(0);
  auto* fp = probe->AddComponent<ForcePoint>();
  host.Step();
  // Made after the path, so a count of zero is due to the probe and not to an empty scene.
  Field field;
  EXPECT_EQ(field.GetVirtual(*fp).count, 0);
  EXPECT_EQ(field.Get(*fp), Vector2(0, 0)) << "a force point without a mass point feels nothing";
}

}  // namespace
}  // namespace wf::test
