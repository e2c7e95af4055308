// Engine costs: one frame of a scene with 1,000 objects that each run an
// Update, and one physics step through the engine's layer against a raw Box2D
// step of the same world.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>

#include "app/GameTypes.h"
#include "platform/host/Hosts.h"
#include "platform/physics/Physics.h"

namespace {

using namespace wf;

/// Moves its object on a small circle every frame: cheap, but touches the transform.
class Orbit : public Component {
public:
  float phase = 0;
  void Update() override {
    phase += Time::deltaTime();
    transform().SetPosition(Vector3{std::cos(phase), std::sin(phase), 0});
  }
};

void BM_FrameWith1000UpdatingObjects(benchmark::State& state) {
  HeadlessHost host;
  for (int i = 0; i < 1000; ++i) {
    GameObject* go = host.runtime().CreateObject("Orbiter");
    go->AddComponent<Orbit>()->phase = static_cast<float>(i);
  }
  host.Step(2);
  for (auto _ : state) host.Step(1);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000UpdatingObjects)->Unit(benchmark::kMicrosecond);

// The world: 50 static discs and 100 dynamic circles drifting without gravity
// at speeds that never let them rest, so every step does the same work in
// both worlds (a resting body would sleep and cost nothing).
constexpr int kStatics = 50;
constexpr int kBodies = 100;

Vector2 StaticPos(int i) {
  return {static_cast<float>(i % 10) * 4.0f - 18.0f, static_cast<float>(i / 10) * 4.0f - 8.0f};
}
Vector2 BodyPos(int i) { return {static_cast<float>(i % 10) * 3.0f - 15.0f, static_cast<float>(i / 10) * 1.5f}; }
Vector2 BodyVelocity(int i) { return {std::cos(static_cast<float>(i)) * 3.0f, std::sin(static_cast<float>(i)) * 3.0f}; }

void BuildEngineWorld(Runtime& rt) {
  rt.physics().SetGravity(Vector2{0, 0});
  for (int i = 0; i < kStatics; ++i) {
    GameObject* go = rt.CreateObject("Static");
    Vector2 p = StaticPos(i);
    go->transform().SetPosition(Vector3{p.x, p.y, 0});
    go->AddComponent<CircleCollider2D>()->radius = 0.5f;
  }
  for (int i = 0; i < kBodies; ++i) {
    GameObject* go = rt.CreateObject("Ball");
    Vector2 p = BodyPos(i);
    go->transform().SetPosition(Vector3{p.x, p.y, 0});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->angularDrag = 0;
    go->AddComponent<CircleCollider2D>()->radius = 0.4f;
    rb->SetVelocity(BodyVelocity(i));
  }
}

void BuildRawWorld(b2World& world) {
  for (int i = 0; i < kStatics; ++i) {
    b2BodyDef d;
    d.position.Set(StaticPos(i).x, StaticPos(i).y);
    b2CircleShape c;
    c.m_radius = 0.5f;
    world.CreateBody(&d)->CreateFixture(&c, 1.0f);
  }
  for (int i = 0; i < kBodies; ++i) {
    b2BodyDef d;
    d.type = b2_dynamicBody;
    d.position.Set(BodyPos(i).x, BodyPos(i).y);
    d.linearVelocity.Set(BodyVelocity(i).x, BodyVelocity(i).y);
    b2CircleShape c;
    c.m_radius = 0.4f;
    b2FixtureDef f;
    f.shape = &c;
    f.density = 1.0f;
    f.friction = 0.4f;
    world.CreateBody(&d)->CreateFixture(&f);
  }
}

double g_engineStepNs = 0;
double g_rawStepNs = 0;

void BM_PhysicsStepEngineLayer(benchmark::State& state) {
  HeadlessHost host;
  BuildEngineWorld(host.runtime());
  PhysicsWorld& physics = host.runtime().physics();
  physics.Step(0.02f);
  for (auto _ : state) physics.Step(0.02f);
}
BENCHMARK(BM_PhysicsStepEngineLayer)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_PhysicsStepRawBox2D(benchmark::State& state) {
  b2World world(b2Vec2(0, 0));
  BuildRawWorld(world);
  world.Step(0.02f, 8, 3);
  for (auto _ : state) world.Step(0.02f, 8, 3);
}
BENCHMARK(BM_PhysicsStepRawBox2D)->Unit(benchmark::kMicrosecond)->Iterations(20000);

/// Prints the engine layer's step cost over the raw step's, from the runs above.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_name.function_name == "BM_PhysicsStepEngineLayer") g_engineStepNs = r.GetAdjustedRealTime();
      if (r.run_name.function_name == "BM_PhysicsStepRawBox2D") g_rawStepNs = r.GetAdjustedRealTime();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  wf::RegisterGameTypes();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_engineStepNs > 0 && g_rawStepNs > 0)
    std::printf("physics step, engine layer / raw Box2D: %.2f\n", g_engineStepNs / g_rawStepNs);
  benchmark::Shutdown();
  return 0;
}
