// Drawing costs: one frame of the world sample (sprites, an image, a thick
// line strip, a trail, two particle emitters and rich-text labels) through
// SDL's software renderer at the phone's 720 x 1280, and the building of its
// triangle list alone.
#include <benchmark/benchmark.h>

#include "app/GameTypes.h"
#include "platform/host/Draw.h"
#include "platform/host/Hosts.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"

namespace {

using namespace wf;

std::unique_ptr<HeadlessHost> SampleWorld() {
  RegisterGameTypes();
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  auto host = std::make_unique<HeadlessHost>(o);
  std::string err;
  if (!host->LoadScene("WorldSample", &err)) return nullptr;
  host->Step(120);  // particles and trail grown to their steady size
  return host;
}

void BM_DrawWorldSampleSoftware(benchmark::State& state) {
  auto host = SampleWorld();
  if (!host) {
    state.SkipWithError("WorldSample does not load");
    return;
  }
  OffscreenFrame frame(720, 1280);
  frame.Draw(host->runtime());  // images and text lines rastered once, as in play
  for (auto _ : state) frame.Draw(host->runtime());
}
BENCHMARK(BM_DrawWorldSampleSoftware)->Unit(benchmark::kMillisecond);

void BM_BuildWorldSampleDrawList(benchmark::State& state) {
  auto host = SampleWorld();
  if (!host) {
    state.SkipWithError("WorldSample does not load");
    return;
  }
  std::vector<Renderer*> renderers = host->runtime().FindObjectsOfType<Renderer>();
  DrawList list;
  list.pixelsPerUnit = 1.0f / Camera::main()->WorldUnitsPerPixel();
  size_t verts = 0;
  for (auto _ : state) {
    list.Clear();
    for (Renderer* r : renderers) r->Draw(list, {});
    verts = list.vertexCount();
    benchmark::DoNotOptimize(verts);
  }
  state.counters["vertices"] = static_cast<double>(verts);
}
BENCHMARK(BM_BuildWorldSampleDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
