// The cost of playing a level: one frame of game logic (input, physics steps,
// every component's Update, tweens, UI layout) of each Intro level in flight,
// and the building of its world and HUD triangle lists. Drawing those lists is
// the platform renderer's work (a GPU on a phone) and is left out.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/GameTypes.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Draw.h"
#include "platform/host/Hosts.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/ui/UiDraw.h"

namespace {

using namespace wf;

std::unique_ptr<HeadlessHost> LevelInFlight(const std::string& level, int width = 720, int height = 1280) {
  setenv("WF_ANALYTICS_EVENTS_URL", "http://127.0.0.1:9/events", 1);
  setenv("WF_ANALYTICS_PROGRESSION_URL", "http://127.0.0.1:9/progression", 1);
  Haptics::SetBackend(std::make_shared<SilentHaptics>());
  RegisterGameTypes();
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  o.width = width;
  o.height = height;
  auto host = std::make_unique<HeadlessHost>(o);
  std::string err;
  InputScript run;
  if (!host->LoadScene("Scenes/Levels/" + level, &err) ||
      !InputScript::Load(std::string(WF_SOURCE_ROOT "/tests/data/runs/") + level + ".json", run, err))
    return nullptr;
  host->SetInput(std::move(run));
  host->Step(90);  // past the level's start, with the first kick flying
  return host;
}

void BM_LevelFrame(benchmark::State& state, const std::string& level) {
  auto host = LevelInFlight(level);
  if (!host) {
    state.SkipWithError("the level or its run does not load");
    return;
  }
  for (auto _ : state) host->Step(1);
}

void BM_LevelDrawLists(benchmark::State& state, const std::string& level) {
  auto host = LevelInFlight(level);
  if (!host) {
    state.SkipWithError("the level or its run does not load");
    return;
  }
  std::vector<Renderer*> renderers = host->runtime().FindObjectsOfType<Renderer>();
  DrawList world, ui;
  world.pixelsPerUnit = 1.0f / Camera::main()->WorldUnitsPerPixel();
  for (auto _ : state) {
    world.Clear();
    ui.Clear();
    for (Renderer* r : renderers) r->Draw(world, {});
    DrawCanvases(host->runtime(), ui);
    benchmark::DoNotOptimize(world.vertexCount() + ui.vertexCount());
  }
  state.counters["vertices"] = static_cast<double>(world.vertexCount() + ui.vertexCount());
}

// A whole drawn frame through SDL's software renderer (the slowest path a
// player's device may take) at a phone's 720 x 1280 and 1080 x 1920.
void BM_LevelFrameSoftware(benchmark::State& state, const std::string& level) {
  auto host = LevelInFlight(level, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!host) {
    state.SkipWithError("the level or its run does not load");
    return;
  }
  OffscreenFrame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  frame.Draw(host->runtime());  // images, text and glows rastered once, as in play
  for (auto _ : state) frame.Draw(host->runtime());
  state.counters["FPS"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_LevelFrameSoftware, Intro4, std::string("Intro/4"))
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Intro1, std::string("Intro/1"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Intro4, std::string("Intro/4"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelDrawLists, Intro1, std::string("Intro/1"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelDrawLists, Intro4, std::string("Intro/4"))->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
