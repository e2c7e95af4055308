// The cost of playing a level: one frame of game logic (input, physics steps,
// every component's Update, tweens, UI layout) of each Intro level in flight,
// and the building of its world and HUD triangle lists. Drawing those lists is
// the platform renderer's work (a GPU on a phone) and is left out.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/GameTypes.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/ui/UiDraw.h"

namespace {

using namespace wf;

std::unique_ptr<HeadlessHost> LevelInFlight(const std::string& level) {
  setenv("WF_ANALYTICS_EVENTS_URL", "http://127.0.0.1:9/events", 1);
  setenv("WF_ANALYTICS_PROGRESSION_URL", "http://127.0.0.1:9/progression", 1);
  Haptics::SetBackend(std::make_shared<SilentHaptics>());
  RegisterGameTypes();
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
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

BENCHMARK_CAPTURE(BM_LevelFrame, Intro1, std::string("Intro/1"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Intro4, std::string("Intro/4"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelDrawLists, Intro1, std::string("Intro/1"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelDrawLists, Intro4, std::string("Intro/4"))->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
