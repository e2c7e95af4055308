// Flight physics costs: one physics step of the gravity field for a ship among
// 50 black holes and 10 guide paths of 200 vertices each, and the number of heap
// allocations in one whole physics step of steady flight, which must stay 0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "app/GameTypes.h"
#include "flight/BlackHole.h"
#include "flight/ForcePoint.h"
#include "flight/ForcesController.h"
#include "flight/PathConfiguration.h"
#include "flight/Spaceship.h"
#include "platform/host/Hosts.h"
#include "platform/path/BezierPath.h"
#include "platform/physics/Physics.h"

// This program replaces the global allocation functions with malloc/free
// ones; GCC, seeing both inlined, takes the pair for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every allocation of the program passes here; only those made while
// `g_counting` is set are counted.
namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace wf;

constexpr int kHoles = 50;
constexpr int kPaths = 10;
constexpr int kPathVertices = 200;

struct FlightLevel {
  HeadlessHost host;
  ForcesController* forces = nullptr;
  Rigidbody2D* ship = nullptr;

  FlightLevel() {
    RegisterGameTypes();
    Runtime& rt = host.runtime();
    rt.physics().SetGravity(Vector2(0, 0));
    for (int i = 0; i < kHoles; ++i) {
      GameObject* go = rt.CreateObject("Black hole");
      go->tag = "Static object";
      go->transform().SetPosition(Vector2(static_cast<float>(i % 10) * 12 - 54, static_cast<float>(i / 10) * 12 + 20));
      auto* hole = go->AddComponent<BlackHole>();
      hole->Mass = 3 + static_cast<float>(i % 4);
      hole->EventHorizonRadius = 1;
    }
    // Parallel paths 3 units apart; the ship glides along the middle one, far
    // from every horizon, so each step sees the same work.
    for (int p = 0; p < kPaths; ++p) {
      GameObject* go = rt.CreateObject("Path");
      auto* pc = go->AddComponent<BezierPath>();
      const float y = static_cast<float>(p) * 3 - 15;
      pc->spacing = 0.5f;
      pc->anchors = {{{-50, y}, {}, {}}, {{49.5f, y}, {}, {}}};
      if (pc->path()->NumPoints() != kPathVertices) std::abort();
      auto* config = go->AddComponent<PathConfiguration>();
      config->EnablePathForwardBoosting = true;
      config->EnablePathStabilizing = true;
    }
    GameObject* go = rt.CreateObject("Ship");
    go->tag = "Player";
    go->transform().SetPosition(Vector2(-40, 0.5f));
    ship = go->AddComponent<Rigidbody2D>();
    ship->SetGravityScale(0);
    ship->SetDrag(1);
    go->AddComponent<CircleCollider2D>()->radius = 0.3f;
    go->AddComponent<Spaceship>();
    go->AddComponent<ForcePoint>();
    forces = rt.CreateObject("Forces")->AddComponent<ForcesController>();
    host.Step(30);  // Start, and the ship settles onto its path
  }
  // Keeps the flight steady: back to the start of the path now and then.
  void Recentre() {
    if (ship->position().x > 30) {
      ship->transform().SetPosition(Vector2(-40, 0.5f));
      ship->SetVelocity({});
    }
  }
};

void BM_GravityFieldStep(benchmark::State& state) {
  FlightLevel level;
  for (auto _ : state) {
    level.forces->FixedUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GravityFieldStep)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerPhysicsStep(benchmark::State& state) {
  FlightLevel level;
  Runtime& rt = level.host.runtime();
  // A whole physics step: every FixedUpdate, the Box2D step, trigger dispatch.
  long allocations = 0, steps = 0;
  for (auto _ : state) {
    level.Recentre();
    rt.physics().Step(0.02f);  // pushes the recentring to the body first
    g_allocations = 0;
    g_counting = true;
    level.forces->FixedUpdate();
    rt.physics().Step(0.02f);
    g_counting = false;
    allocations += g_allocations;
    ++steps;
  }
  state.counters["allocations_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
  if (allocations != 0) state.SkipWithError("the physics step of steady flight allocated");
}
BENCHMARK(BM_AllocationsPerPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
