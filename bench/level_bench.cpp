// The cost of playing a level: one frame of game logic (input, physics steps,
// every component's Update, tweens, UI layout) of each Intro level in flight,
// the building of its world and HUD triangle lists (with the screens those
// triangles cover) and a whole frame through SDL's software renderer. The
// frame's SDL calls themselves, and the OpenGL renderer, are render_bench's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "LevelInFlight.h"
#include "app/GameTypes.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Draw.h"
#include "platform/host/Hosts.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/ui/UiDraw.h"

namespace {

using namespace wf;

using bench::LevelInFlight;

void BM_LevelFrame(benchmark::State& state, const std::string& level) {
  auto host = LevelInFlight(level);
  if (!host) {
    state.SkipWithError("the level or its run does not load");
    return;
  }
  for (auto _ : state) host->Step(1);
}

// Game logic per frame over a fixed stretch of a level in flight: frames 90
// to 390 of its winning run (kicks, pickups, stars), the level loaded again
// for each stretch outside the timing, so every measured frame is one a
// player plays, never the victory screen after the run has ended.
void BM_LevelFlight(benchmark::State& state, const std::string& level) {
  constexpr int kFrames = 300;
  std::unique_ptr<HeadlessHost> host;
  int left = 0;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      host.reset();
      host = LevelInFlight(level);
      state.ResumeTiming();
      if (!host) {
        state.SkipWithError("the level or its run does not load");
        return;
      }
      left = kFrames;
    }
    host->Step(1);
    --left;
  }
}

// The area of triangle a b c inside [0, w] x [0, h] (the polygon left after
// cutting it by each side of the screen), and of its bounding box.
double ClippedArea(Vector2 a, Vector2 b, Vector2 c, float w, float h) {
  std::vector<Vector2> poly{a, b, c}, next;
  auto cut = [&](auto inside, auto cross) {
    next.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
      const Vector2 p = poly[i], q = poly[(i + 1) % poly.size()];
      if (inside(p)) next.push_back(p);
      if (inside(p) != inside(q)) next.push_back(cross(p, q));
    }
    poly.swap(next);
  };
  auto atX = [](float x) {
    return [x](Vector2 p, Vector2 q) { return Vector2(x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)); };
  };
  auto atY = [](float y) {
    return [y](Vector2 p, Vector2 q) { return Vector2(p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y); };
  };
  cut([](Vector2 p) { return p.x >= 0; }, atX(0));
  cut([w](Vector2 p) { return p.x <= w; }, atX(w));
  cut([](Vector2 p) { return p.y >= 0; }, atY(0));
  cut([h](Vector2 p) { return p.y <= h; }, atY(h));
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vector2 p = poly[i], q = poly[(i + 1) % poly.size()];
    area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return std::fabs(area) * 0.5;
}

double ClippedBox(Vector2 a, Vector2 b, Vector2 c, float w, float h) {
  const float x0 = std::max(std::min({a.x, b.x, c.x}), 0.0f), x1 = std::min(std::max({a.x, b.x, c.x}), w);
  const float y0 = std::max(std::min({a.y, b.y, c.y}), 0.0f), y1 = std::min(std::max({a.y, b.y, c.y}), h);
  return x1 > x0 && y1 > y0 ? static_cast<double>(x1 - x0) * (y1 - y0) : 0.0;
}

// The screens a list's triangles cover on a w x h screen once `toScreen` has
// placed them: by their areas and by their bounding boxes.
// `whole`: their areas counting what lies off screen too.
template <class F>
void Cover(const DrawList& list, F toScreen, float w, float h, double& area, double& boxes, double& whole) {
  for (const DrawList::Batch& b : list.batches())
    for (size_t i = 0; i + 2 < b.verts.size(); i += 3) {
      const Vector2 p = toScreen(b.verts[i].p), q = toScreen(b.verts[i + 1].p), r = toScreen(b.verts[i + 2].p);
      area += ClippedArea(p, q, r, w, h) / (static_cast<double>(w) * h);
      boxes += ClippedBox(p, q, r, w, h) / (static_cast<double>(w) * h);
      whole += std::fabs(static_cast<double>(q.x - p.x) * (r.y - p.y) - static_cast<double>(r.x - p.x) * (q.y - p.y)) /
               (2.0 * w * h);
    }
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
  // The lists as the frame places them: the world through the camera, the UI
  // in pixels. Everything in them reaches the renderer.
  const float w = static_cast<float>(host->runtime().screenWidth()),
              h = static_cast<float>(host->runtime().screenHeight());
  const Vector2 eye(Camera::main()->transform().position());
  const float ppu = world.pixelsPerUnit;
  double area = 0, boxes = 0, whole = 0;
  Cover(
      world, [&](Vector2 p) { return Vector2((p.x - eye.x) * ppu + w / 2, (p.y - eye.y) * ppu + h / 2); }, w, h, area,
      boxes, whole);
  Cover(
      ui, [](Vector2 p) { return p; }, w, h, area, boxes, whole);
  state.counters["covered"] = area;
  state.counters["boxes"] = boxes;
  state.counters["unclipped"] = whole;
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
BENCHMARK_CAPTURE(BM_LevelFlight, Intro4, std::string("Intro/4"))->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK_CAPTURE(BM_LevelDrawLists, Intro1, std::string("Intro/1"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelDrawLists, Intro4, std::string("Intro/4"))->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
