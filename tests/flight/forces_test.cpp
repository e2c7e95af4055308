// The force driver: each source's force is applied by itself and only above the
// threshold; sources are asked once per step; the lists are fixed at the start.
#include "FlightWorld.h"
#include "flight/ControlSchemes.h"
#include "flight/Engine.h"
#include "resources/Tank.h"

namespace wf::test {
namespace {

/// A local force source that gives a set force and counts the calls.
class PushSource : public Component, public IForceSource {
public:
  Vector2 force;
  int calls = 0;
  Vector2 Get() override {
    ++calls;
    return force;
  }
};

/// The ship's mass point as the gravity field sees it: notes every time the
/// field measures from it.
class ProbeMassPoint : public Component, public IMassPoint {
public:
  std::vector<std::string>* log = nullptr;
  Vector2 GetPosition() const override {
    if (log) log->push_back("gravity");
    return Vector2(transform().position());
  }
  float GetMass() const override { return 1; }
};

/// A slingshot whose kick queue notes when the engine drains it.
class ProbeSlingshot : public Component, public ISlingshotForceProcessor {
public:
  std::vector<std::string>* log = nullptr;
  std::deque<Vector2> Kicks;
  std::deque<Vector2>& KickQueue() override {
    if (log) log->push_back("engine");
    return Kicks;
  }
};

struct Forces : FlightWorld {
  GameObject* Driver() {
    GameObject* go = host.runtime().CreateObject("Forces");
    go->AddComponent<ForcesController>();
    return go;
  }
  // Velocity gained in one physics step from rest (mass 1): force × 0.02 s.
  static Vector2 Gain(Vector2 force) { return force * 0.02f; }
};

TEST_F(Forces, OnlyForcesAboveTheThresholdAreApplied) {
  struct Case {
    const char* what;
    Vector2 force;
    bool applied;
  } cases[] = {
      {"squared length exactly 0.001", {0.03f, 0.0100000007f}, false},
      {"squared length 0.0011", {0.0331662484f, 0}, true},
      {"zero", {0, 0}, false},
      {"not a number", {std::nanf(""), 5}, false},
      {"infinite", {INFINITY, 0}, false},
      {"large", {-40, 30}, true},
  };
  ASSERT_EQ(cases[0].force.sqrMagnitude(), 0.001f);
  ASSERT_EQ(cases[1].force.sqrMagnitude(), 0.0011f);
  for (const Case& c : cases) {
    Ship s = MakeShip({0, 0});
    host.Step();  // Start: the force point finds its body
    s.body->SetVelocity({});
    s.point->ApplyForce(c.force);
    host.runtime().physics().Step(0.02f);
    if (c.applied) ExpectNear(s.body->velocity(), Gain(c.force), 1e-7f, c.what);
    else EXPECT_EQ(s.body->velocity(), Vector2(0, 0)) << c.what;
    Destroy(s.go);
    host.Step();
  }
}

TEST_F(Forces, EachSourceIsThresholdedByItselfAndAskedOncePerStep) {
  // A black hole whose pull has squared length 0.0008 at 3 units, and an
  // engine-like source of squared length 0.0008 beside a large kick: both
  // small ones are dropped though the step's total is large.
  const float pull = std::sqrt(0.0008f);
  MakeHole({3, 0}, pull / (5 * std::exp(-0.5f)), 1);
  Ship s = MakeShip({0, 0});
  s.ship->ElasticHoming = false;
  auto* small = s.go->AddComponent<PushSource>();
  small->force = {0, std::sqrt(0.0008f)};
  auto* kick = s.go->AddComponent<PushSource>();
  kick->force = {0, 100};
  Driver();
  host.Step(2);  // Start of everything, then the first physics step
  const int steps = small->calls;
  ASSERT_GT(steps, 0);
  EXPECT_EQ(kick->calls, steps);
  kick->force = {};
  Vector2 v = s.body->velocity();
  EXPECT_EQ(v.x, 0.0f) << "the tiny pull of the black hole was dropped";
  EXPECT_NEAR(v.y, 100 * 0.02f * static_cast<float>(steps), 1e-4f) << "the small source was dropped";

  // Moving closer makes the pull count.
  s.body->SetVelocity({});
  s.go->transform().SetPosition({2, 0});
  host.Step();
  EXPECT_GT(s.body->velocity().x, 0.0f);
}

TEST_F(Forces, LateForcePointsGetNothingAndAnInactiveShipIsStillAsked) {
  MakeHole({0, 0}, 10, 0.5f);
  Ship early = MakeShip({2, 0});
  early.ship->ElasticHoming = false;
  auto* source = early.go->AddComponent<PushSource>();
  Driver();
  host.Step();
  Ship late = MakeShip({-2, 0});
  late.ship->ElasticHoming = false;
  host.Step(10);
  EXPECT_LT(early.body->velocity().x, 0.0f) << "the ship known at the start is pulled";
  EXPECT_EQ(late.body->velocity(), Vector2(0, 0)) << "a force point added later receives nothing";

  int calls = source->calls;
  early.go->SetActive(false);
  host.Step(3);
  EXPECT_GT(source->calls, calls) << "the driver keeps asking the sources of a deactivated ship";
}

TEST_F(Forces, ASceneWithoutForcePointsOrLocalSourcesDoesNothing) {
  Driver();
  host.Step(3);
  Ship s = MakeShip({1, 0});
  Driver();  // a second driver started with the ship present
  host.Step(3);
  const auto& units = FindObjectsOfType<ForcesController>().back()->units();
  ASSERT_EQ(units.size(), 1u);
  EXPECT_TRUE(units[0].localForceSources.empty());
  EXPECT_EQ(s.body->velocity(), Vector2(0, 0));
}

TEST_F(Forces, EveryStepAsksTheGravityFieldBeforeTheEngine) {
  // The ship of a level: its mass point, force point, fuel tank and engine.
  std::vector<std::string> log;
  GameObject* ship = host.runtime().CreateObject("Ship");
  ship->tag = "Player";
  ship->AddComponent<Rigidbody2D>()->SetGravityScale(0);
  ship->AddComponent<ProbeMassPoint>()->log = &log;
  ship->AddComponent<ForcePoint>();
  auto* fuel = ship->AddComponent<Tank>();
  ship->AddComponent<Engine>();
  MakeHole({4, 0}, 10, 0.5f);
  GameObject* control = host.runtime().CreateObject("Slingshot");
  auto* sling = control->AddComponent<ProbeSlingshot>();
  sling->log = &log;
  Driver();
  host.Step();  // every Start: the engine finds the slingshot and the tank
  log.clear();

  sling->Kicks.push_back({0, 300});
  host.Step();
  ASSERT_FALSE(log.empty()) << "no physics step ran";
  ASSERT_EQ(log.size() % 2, 0u) << ::testing::PrintToString(log);
  for (size_t i = 0; i < log.size(); i += 2) {
    EXPECT_EQ(log[i], "gravity") << "step " << i / 2;
    EXPECT_EQ(log[i + 1], "engine") << "step " << i / 2;
  }
  EXPECT_LT(fuel->Quantity, 100) << "the engine paid the kick it was asked for";
  EXPECT_TRUE(sling->Kicks.empty());
}

}  // namespace
}  // namespace wf::test
