// The vortex: its force around the centre, and its place among the forces the
// driver puts on the ship (after the gravity field, before the engine).
#include <string>
#include <vector>

#include "FlightWorld.h"
#include "flight/Vortex.h"

namespace wf::test {
namespace {

// Builds vortices and the force driver on the shared flight world. A vortex can be questioned
// alone through ForceAt; a ship feels it in these tests once Driver() has added a ForcesController
// and the host has been stepped.
struct Vortices : FlightWorld {
  Vortex* MakeVortex(Vector2 at, float radius, float radial, float tangential,
                     VortexDirection dir = VortexDirection::CounterClockwise,
                     VortexFalloff falloff = VortexFalloff::Linear) {
    GameObject* go = host.runtime().CreateObject("Vortex");
    go->transform().SetPosition(at);
    auto* v = go->AddComponent<Vortex>();
    v->Radius = radius;
    v->RadialStrength = radial;
    v->TangentialStrength = tangential;
    v->Direction = dir;
    v->Falloff = falloff;
    return v;
  }
  void Driver() { host.runtime().CreateObject("Forces")->AddComponent<ForcesController>(); }
};

// Expected vectors add two parts, both scaled by the falloff: a positive radial strength points to
// the centre, and the counter-clockwise tangent of an offset (x, y) is (-y, x) divided by its
// length. For (-1.2, -1.6), length 2 of radius 4, linear falloff is 0.5: the radial part is 1 ×
// (0.6, 0.8), the tangential part 2 × (0.8, -0.6), together (2.2, -0.4).
TEST_F(Vortices, ForceAroundTheCentre) {
  using D = VortexDirection;
  using F = VortexFalloff;
  // The centre is away from the origin, so a force worked out from the world position instead of
  // the offset would miss the expected values.
  const Vector2 centre(1, 2);
  // Smooth falloff is 1 - (3t² - 2t³) with t the distance over the radius: t = 0.25 gives 0.84375
  // and t = 0.5 gives 0.5. The last four cases pin the range: the force is zero at the centre,
  // within a tiny distance of it, exactly on the rim and beyond it, even without falloff.
  struct Case {
    const char* what;
    Vector2 offset;  // of the body from the centre
    D dir;
    F falloff;
    float radial;
    Vector2 want;
  } cases[] = {
      // Radius 4, tangential 4; linear falloff: half strength at 2 units.
      {"right of the centre, counter-clockwise", {2, 0}, D::CounterClockwise, F::Linear, 2, {-1, 2}},
      {"right of the centre, clockwise", {2, 0}, D::Clockwise, F::Linear, 2, {-1, -2}},
      {"above the centre, counter-clockwise", {0, 2}, D::CounterClockwise, F::Linear, 2, {-2, -1}},
      {"above the centre, clockwise", {0, 2}, D::Clockwise, F::Linear, 2, {2, -1}},
      {"below-left, counter-clockwise", {-1.2f, -1.6f}, D::CounterClockwise, F::Linear, 2, {2.2f, -0.4f}},
      {"a negative radial strength pushes out", {2, 0}, D::CounterClockwise, F::Linear, -2, {1, 2}},
      {"no falloff: full strength near the rim", {0, -3.9f}, D::Clockwise, F::None, 2, {-4, 2}},
      {"smooth falloff at a quarter of the radius",
       {1, 0},
       D::CounterClockwise,
       F::Smooth,
       2,
       {-2 * 0.84375f, 4 * 0.84375f}},
      {"smooth falloff at half the radius", {0, -2}, D::CounterClockwise, F::Smooth, 2, {2, 1}},
      {"at the centre", {0, 0}, D::CounterClockwise, F::None, 2, {0, 0}},
      {"a hair from the centre", {0.000005f, 0}, D::Clockwise, F::None, 2, {0, 0}},
      {"on the rim", {4, 0}, D::CounterClockwise, F::None, 2, {0, 0}},
      {"beyond the rim", {0, 7}, D::CounterClockwise, F::None, 2, {0, 0}},
  };
  for (const Case& c : cases) {
    Vortex* v = MakeVortex(centre, 4, c.radial, 4, c.dir, c.falloff);
    ExpectNear(v->ForceAt(centre + c.offset), c.want, 1e-5f, c.what);
    Destroy(&v->gameObject());
  }

  // A vortex without a positive radius has no force anywhere.
  Vortex* flat = MakeVortex(centre, 0, 2, 4);
  // The body is off the centre here, so the zero comes from the radius and not from the rule for
  // the centre itself.
  EXPECT_EQ(flat->ForceAt(centre + Vector2(0.5f, 0)), Vector2(0, 0));
}

/// Something tagged "Static object" that notes every time the gravity field
/// reads it, so the test sees when the field is asked.
class Marker : public Component, public IMassPoint {
public:
  std::vector<std::string>* log = nullptr;
  Vector2 GetPosition() const override {
    // The field may read the position several times in one step, so reads in a row are logged as
    // one entry. In the next step the last entry is "engine", and a new "gravity" is written.
    if (log && (log->empty() || log->back() != "gravity")) log->push_back("gravity");
    return Vector2(transform().position());
  }
  float GetMass() const override { return 0; }
};

class LoggedVortex : public Vortex {
public:
  std::vector<std::string>* log = nullptr;
  std::string name;
  // Logs first and then hands over to the real vortex, so the ship is still pushed and the
  // velocity check at the end of the test means something. The log must be set before the first
  // step, because it is used without a null check.
  Vector2 Get(ForcePoint& point) override {
    log->push_back(name);
    return Vortex::Get(point);
  }
};

class LoggedEngine : public Component, public IForceSource {
public:
  std::vector<std::string>* log = nullptr;
  // Returns no force, so the engine shows up in the order of calls without adding to the ship's
  // velocity.
  Vector2 Get() override {
    log->push_back("engine");
    return {};
  }
};

// Each source writes its name into one shared log when it is asked, so the order of entries is the
// order of the driver's calls. Vortex A is created before vortex B and is expected first.
TEST_F(Vortices, TheDriverAsksGravityThenEachVortexThenTheEngine) {
  std::vector<std::string> log;
  GameObject* mark = host.runtime().CreateObject("Marker");
  mark->tag = "Static object";
  mark->transform().SetPosition({50, 50});
  mark->AddComponent<Marker>()->log = &log;
  for (const char* name : {"vortex A", "vortex B"}) {
    GameObject* go = host.runtime().CreateObject(name);
    auto* v = go->AddComponent<LoggedVortex>();
    v->log = &log;
    v->name = name;
  }
  Ship s = MakeShip({1, 0});
  s.go->AddComponent<LoggedEngine>()->log = &log;
  Driver();
  host.Step(3);
  // Eight entries are two full rounds of four, enough to show that the order repeats from step to
  // step.
  ASSERT_GE(log.size(), 8u);
  const std::vector<std::string> step = {"gravity", "vortex A", "vortex B", "engine"};
  for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i], step[i % 4]) << "call " << i;

  // Both vortices push the ship counter-clockwise from (1, 0): up.
  EXPECT_GT(s.body->velocity().y, 0.0f);
}

// At (2, 0) a clockwise vortex of strength s gives the force (0, -s), so the squared length is
// simply s². The cases 0.0008 and 0.0011 bracket the threshold, while NaN and infinity must leave
// the velocity finite and at zero.
TEST_F(Vortices, ItsForceIsDroppedLikeAnyOtherBelowTheThresholdOrNotANumber) {
  // Tangential only, no falloff: the force's squared length is strength².
  struct Case {
    const char* what;
    float strength;
    bool moves;
  } cases[] = {
      {"squared length 0.0008", std::sqrt(0.0008f), false},
      {"squared length 0.0011", std::sqrt(0.0011f), true},
      {"not a number", std::nanf(""), false},
      {"infinite", INFINITY, false},
  };
  for (const Case& c : cases) {
    Vortex* v = MakeVortex({0, 0}, 4, 0, c.strength, VortexDirection::Clockwise, VortexFalloff::None);
    Ship s = MakeShip({2, 0});
    s.ship->ElasticHoming = false;
    Driver();
    host.Step(3);
    const Vector2 vel = s.body->velocity();
    EXPECT_TRUE(std::isfinite(vel.x) && std::isfinite(vel.y)) << c.what;
    EXPECT_NEAR(vel.x, 0.0f, 1e-6f) << c.what << ": the ship barely turns in three steps";
    // A dropped force must leave exactly zero and not merely a small speed, hence the exact
    // comparison in the other branch.
    if (c.moves) EXPECT_LT(vel.y, 0.0f) << c.what << ": clockwise from the right is down";
    else EXPECT_EQ(vel.y, 0.0f) << c.what;
    Destroy(&v->gameObject());
    Destroy(s.go);
    // Each case adds its own driver. One left over would act on the next case's ship beside the
    // new one.
    for (auto* d : FindObjectsOfType<ForcesController>()) Destroy(&d->gameObject());
    host.Step();
  }
}

TEST_F(Vortices, ADestroyedVortexNoLongerPushes) {
  Vortex* v = MakeVortex({0, 0}, 4, 0, 5, VortexDirection::CounterClockwise, VortexFalloff::None);
  Ship s = MakeShip({2, 0});
  Driver();
  host.Step(2);
  // Proves that the vortex did push before it is destroyed; otherwise the final zero would show
  // nothing.
  ASSERT_GT(s.body->velocity().y, 0.0f);
  Destroy(&v->gameObject());
  host.Step();
  // The ship keeps the speed it gained earlier, so it is stopped after the step that follows the
  // destruction. Any speed seen later must come from a new push.
  s.body->SetVelocity({});
  host.Step(3);
  EXPECT_EQ(s.body->velocity(), Vector2(0, 0));
}

}  // namespace
}  // namespace wf::test
