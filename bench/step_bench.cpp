// The cost of one physics step of flight, the game against a bare loop.
//
// The workload (bench/StepWorkload.json, written by make_step_workload.py): a
// ship on one guide path of 200 vertices, 50 trigger circles along it and 20 or
// 200 black holes. The game plays it through its own frame (one 0.02 s physics
// step per frame: input, every FixedUpdate, the Box2D step, trigger dispatch,
// every Update); the bare loop does the same work with no engine around it: the
// same gravity field on flat arrays, the same path points, the same Box2D world.
//
// BM_StepRatio interleaves rounds of both (a fresh world each round) and reports
// the median of the per-round ratios, which holds up on a busy machine far
// better than two separate timings.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/GameTypes.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"

namespace {

using namespace wf;
using Clock = std::chrono::steady_clock;

constexpr int kStepsPerRound = 400;
constexpr float kStep = 0.02f;

// ---- the game ---------------------------------------------------------------------

struct GameRun {
  std::unique_ptr<HeadlessHost> host;

  explicit GameRun(int holes) {
    static bool registered = (RegisterGameTypes(), true);
    (void)registered;
    HeadlessHost::Options o;
    o.contentRoot = WF_SOURCE_ROOT;
    o.frameTime = kStep;
    host = std::make_unique<HeadlessHost>(o);
    std::string err;
    if (!host->LoadScene("../bench/StepWorkload", &err)) {
      fprintf(stderr, "%s\n", err.c_str());
      std::abort();
    }
    // The field gathers the active holes before its first step.
    int n = 0;
    for (GameObject* go : host->runtime().FindGameObjectsWithTag("Static object"))
      if (n++ >= holes) go->SetActive(false);
  }
  void Step() { host->Step(1); }
};

// ---- the bare loop -------------------------------------------------------------------

struct V {
  float x = 0, y = 0;
};
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator*(V a, float s) { return {a.x * s, a.y * s}; }
float Dot(V a, V b) { return a.x * b.x + a.y * b.y; }
float Len(V a) { return std::sqrt(a.x * a.x + a.y * a.y); }
V Norm(V a) {
  float l = Len(a);
  return l > 1e-5f ? V{a.x / l, a.y / l} : V{};
}

struct Contacts : b2ContactListener {
  std::vector<std::pair<b2Fixture*, b2Fixture*>> begun, ended;
  void BeginContact(b2Contact* c) override { begun.emplace_back(c->GetFixtureA(), c->GetFixtureB()); }
  void EndContact(b2Contact* c) override { ended.emplace_back(c->GetFixtureA(), c->GetFixtureB()); }
};

struct BareRun {
  b2World world{b2Vec2(0, 0)};
  Contacts contacts;
  b2Body* ship = nullptr;
  std::vector<V> path;
  std::vector<float> hx, hy, hm, hr;
  double clock = 0, lastOutside = 0;
  float angle = 0;
  bool rotate = false;

  explicit BareRun(int holes) {
    world.SetContactListener(&contacts);
    b2BodyDef sd;
    sd.type = b2_dynamicBody;
    sd.position.Set(-45, 0.5f);
    sd.linearDamping = 1;
    sd.angularDamping = 0;
    sd.gravityScale = 0;
    ship = world.CreateBody(&sd);
    b2CircleShape sc;
    sc.m_radius = 0.35f;
    b2FixtureDef sf;
    sf.shape = &sc;
    sf.density = 1;
    ship->CreateFixture(&sf);
    b2MassData md;
    ship->GetMassData(&md);
    md.I *= 1 / md.mass;
    md.mass = 1;
    ship->SetMassData(&md);
    for (int i = 0; i < 50; ++i) {
      b2BodyDef td;
      td.position.Set(-49 + static_cast<float>(i) * 2, i % 2 ? 0.8f : -0.8f);
      b2Body* b = world.CreateBody(&td);
      b2CircleShape c;
      c.m_radius = 0.3f;
      b2FixtureDef f;
      f.shape = &c;
      f.isSensor = true;
      b->CreateFixture(&f);
    }
    for (int i = 0; i < 200; ++i) path.push_back({-50 + static_cast<float>(i) * 0.5f, 0});
    for (int i = 0; i < holes; ++i) {
      hx.push_back(-57 + static_cast<float>(i % 20) * 6);
      hy.push_back(5 + static_cast<float>(i / 20) * 6);
      hm.push_back(static_cast<float>(3 + i % 4));
      hr.push_back(1);
    }
  }

  // The path's homing and leading points beside the ship; count 1 at an end.
  int ForcePoints(V s, V v, V out[2]) const {
    int best = 0;
    float bestSq = Dot(path[0] - s, path[0] - s);
    for (int i = 1; i < static_cast<int>(path.size()); ++i) {
      V d = path[static_cast<size_t>(i)] - s;
      float sq = Dot(d, d);
      if (sq < bestSq) bestSq = sq, best = i;
    }
    V c = path[static_cast<size_t>(best)];
    if (best == 0 || best == static_cast<int>(path.size()) - 1) {
      out[0] = c;
      return 1;
    }
    int i = best;
    while (i < static_cast<int>(path.size()) - 1 && Len(path[static_cast<size_t>(i)] - c) < 0.1f) ++i;
    V n = path[static_cast<size_t>(i)];
    V along = Norm(c - n), toC = c - s;
    V normal = Norm(toC - along * Dot(toC, along));
    V h = s + normal * Dot(toC, normal);
    float dist = Len(h - s);
    V u = Norm(n - c);
    float sign = Dot(v, c - n) > 0 ? -1.0f : 1.0f;
    out[0] = h;
    out[1] = s + u * (sign * dist);
    return 2;
  }

  void Step() {
    // FixedUpdate: the gravity field.
    b2Vec2 bp = ship->GetPosition(), bv = ship->GetLinearVelocity();
    V s{bp.x, bp.y}, v{bv.x, bv.y};
    V pts[2];
    int count = ForcePoints(s, v, pts);
    float boost = static_cast<float>(std::min((clock - lastOutside) * 1000.0, 5000.0)) * 40.0f / 5000.0f;
    float attraction = boost + 10;
    V vn = Norm(v), hn = Norm(pts[0] - s);
    float cosine = vn.y * hn.y + vn.x * hn.x;
    float homingMass = attraction + 5 + (cosine < 0 ? (attraction + 45) * std::fabs(cosine) : 0);
    int captor = -1;
    float farthest = 0;
    for (size_t i = 0; i < hx.size(); ++i) {
      float d = Len(V{hx[i], hy[i]} - s);
      if (d < hr[i] && (captor < 0 || d > farthest)) captor = static_cast<int>(i), farthest = d;
    }
    V sum;
    auto gauss = [](float d) { return 5.0f * std::exp(-(d * d) / 18.0f); };
    if (captor < 0) {
      V diff = pts[0] - s;
      float d = Len(diff);
      float f = d <= homingMass ? d * (homingMass * 250) / homingMass : 0;
      sum = sum + Norm(diff) * f;
      if (count > 1) {
        diff = pts[1] - s;
        sum = sum + Norm(diff) * (gauss(Len(diff)) * attraction);
      }
    }
    for (size_t i = 0; i < hx.size(); ++i) {
      if (captor >= 0 && static_cast<int>(i) != captor) continue;
      V diff = V{hx[i], hy[i]} - s;
      sum = sum + Norm(diff) * (gauss(Len(diff)) * hm[i]);
    }
    if (std::isfinite(sum.x) && std::isfinite(sum.y) && Dot(sum, sum) > 0.001f)
      ship->ApplyForceToCenter(b2Vec2(sum.x, sum.y), true);

    // The Box2D step and the buffered trigger contacts.
    if (rotate) ship->SetTransform(ship->GetPosition(), angle);
    world.Step(kStep, 8, 3);
    benchmark::DoNotOptimize(contacts.begun.data());
    contacts.begun.clear();
    contacts.ended.clear();

    // Update: the ship's closeness to its boosting path, and its heading.
    clock += kStep;
    bp = ship->GetPosition();
    bv = ship->GetLinearVelocity();
    s = {bp.x, bp.y};
    v = {bv.x, bv.y};
    count = ForcePoints(s, v, pts);
    bool close = Dot(pts[0], pts[0]) >= 9.9999994e-11f && Len(pts[0] - s) <= 1.5f;
    if (!close) lastOutside = clock;
    rotate = Dot(v, v) > 0.001f;
    if (rotate) angle = std::atan2(v.y, v.x);
  }
};

// ---- benchmarks ------------------------------------------------------------------------

template <class Run> double RoundSeconds(int holes) {
  auto run = std::make_unique<Run>(holes);
  for (int i = 0; i < 5; ++i) run->Step();  // Start calls and the first contacts
  auto t0 = Clock::now();
  for (int i = 0; i < kStepsPerRound; ++i) run->Step();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

template <class Run> void BM_Step(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  auto run = std::make_unique<Run>(holes);
  int steps = 0;
  for (auto _ : state) {
    if (++steps == kStepsPerRound) {
      state.PauseTiming();
      run.reset();
      run = std::make_unique<Run>(holes);
      steps = 0;
      state.ResumeTiming();
    }
    run->Step();
  }
}

void BM_StepRatio(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  std::vector<double> ratios, game, bare;
  for (auto _ : state) {
    double g = RoundSeconds<GameRun>(holes);
    double b = RoundSeconds<BareRun>(holes);
    game.push_back(g);
    bare.push_back(b);
    ratios.push_back(g / b);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["ratio"] = median(ratios);
  state.counters["game_us_per_step"] = median(game) * 1e6 / kStepsPerRound;
  state.counters["bare_us_per_step"] = median(bare) * 1e6 / kStepsPerRound;
}

// Unit-sized chunks: a game round needs a fresh host, so BM_Step<GameRun>
// pauses the timer while it builds one.
BENCHMARK(BM_Step<GameRun>)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<BareRun>)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepRatio)->Arg(20)->Arg(200)->Iterations(31)->Unit(benchmark::kMillisecond);

}  // namespace

// `step_bench --steps game|bare HOLES ROUNDS` plays ROUNDS rounds of one side
// and exits: a fixed amount of work for callgrind or perf.
int main(int argc, char** argv) {
  Haptics::SetBackend(std::make_shared<SilentHaptics>());
  setenv("WF_ANALYTICS_EVENTS_URL", "http://127.0.0.1:9/events", 1);
  setenv("WF_ANALYTICS_PROGRESSION_URL", "http://127.0.0.1:9/progression", 1);
  if (argc == 5 && std::string(argv[1]) == "--steps") {
    const bool game = std::string(argv[2]) == "game";
    const int holes = std::atoi(argv[3]), rounds = std::atoi(argv[4]);
    double seconds = 0;
    for (int r = 0; r < rounds; ++r) seconds += game ? RoundSeconds<GameRun>(holes) : RoundSeconds<BareRun>(holes);
    printf("%s, %d holes: %.3f us per step\n", argv[2], holes, seconds * 1e6 / (rounds * kStepsPerRound));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
