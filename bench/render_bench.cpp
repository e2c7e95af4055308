// Drawing costs: one frame of the world sample (sprites, an image, a thick
// line strip, a trail, two particle emitters and rich-text labels) through
// SDL's software renderer at the phone's 720 x 1280, and the building of its
// triangle list alone; and a frame of Intro/4 in flight as SDL receives it
// (the calls, their vertices and the screens they cover), through the
// software renderer and through the OpenGL renderer against a bare replay of
// the same SDL calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "LevelInFlight.h"
#include "app/GameTypes.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Draw.h"
#include "platform/host/DrawRecord.h"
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

using bench::LevelInFlight;

// Where a frame's time goes: each recorded SDL call replayed alone (flushed),
// with its time, vertices and covered screens (WF_DRAW_CALLS=1).
void PrintCalls(const DrawRecord& record, SDL_Renderer* sdl, int w, int h) {
  const char* kinds[] = {"clear", "geometry", "copy", "update"};
  for (const DrawCall& c : record.calls) {
    DrawRecord one;
    one.calls.push_back(c);
    if (c.kind == DrawCall::Kind::Geometry) {
      one.verts.assign(record.verts.begin() + c.first, record.verts.begin() + c.first + c.count);
      one.calls.back().first = 0;
    }
    SDL_RenderFlush(sdl);
    const auto t0 = std::chrono::steady_clock::now();
    one.Replay(sdl);
    SDL_RenderFlush(sdl);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-8s tex=%p blend=%d verts=%5zu covered=%.3f boxes=%.3f %.3f ms\n", kinds[static_cast<int>(c.kind)],
                static_cast<void*>(c.texture), static_cast<int>(c.blend), one.Vertices(), one.CoveredScreens(w, h),
                one.BoxScreens(w, h), ms);
  }
}

// A frame of Intro/4 through SDL's software renderer at 720 x 1280, with what
// it handed to SDL: vertices (a copy or a filled rectangle counts as its four
// corners) and the screens its triangles, copies and rectangles cover, by
// their areas and by their bounding boxes. WF_DRAW_CALLS=1 prints each call.
void BM_LevelSoftwareCalls(benchmark::State& state, const std::string& level) {
  auto host = LevelInFlight(level);
  if (!host) {
    state.SkipWithError("the level or its run does not load");
    return;
  }
  const int w = host->runtime().screenWidth(), h = host->runtime().screenHeight();
  OffscreenFrame frame(w, h);
  frame.Draw(host->runtime());
  for (auto _ : state) frame.Draw(host->runtime());
  DrawRecord record;
  RecordFrames(frame.renderer(), &record);
  frame.Draw(host->runtime());
  RecordFrames(frame.renderer(), nullptr);
  state.counters["sdl_vertices"] = static_cast<double>(record.Vertices());
  state.counters["covered"] = record.CoveredScreens(w, h);
  state.counters["boxes"] = record.BoxScreens(w, h);
  if (std::getenv("WF_DRAW_CALLS")) PrintCalls(record, frame.renderer(), w, h);
}
BENCHMARK_CAPTURE(BM_LevelSoftwareCalls, Intro4, std::string("Intro/4"))->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The same frame through SDL's OpenGL renderer in a window (vsync off), against
// a bare loop that replays the SDL calls that frame made (recorded once: the
// same textures, vertices, copies and states) with no engine around them.
// Rounds of each, interleaved; the counters are the medians of the rounds' mean
// frame times and of their ratios. Needs a display (under Xvfb the OpenGL is
// Mesa's software rasteriser).
void BM_LevelFrameOpenGL(benchmark::State& state, const std::string& level) {
  auto host = LevelInFlight(level);
  if (!host) {
    state.SkipWithError("the level or its run does not load");
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // Naming a driver turns SDL's batching of calls off unless asked for; the
  // game names none and has it on.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display for an OpenGL window");
    return;
  }
  const int w = host->runtime().screenWidth(), h = host->runtime().screenHeight();
  SDL_Window* window = SDL_CreateWindow("level_bench", 0, 0, w, h, SDL_WINDOW_OPENGL);
  SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_RendererInfo info{};
  if (!sdl || SDL_GetRendererInfo(sdl, &info) != 0 || std::string(info.name) != "opengl") {
    state.SkipWithError("no OpenGL renderer");
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    return;
  }
  for (int i = 0; i < 3; ++i) {  // textures made, as in play
    DrawWorld(host->runtime(), sdl);
    SDL_RenderPresent(sdl);
  }
  DrawRecord record;
  RecordFrames(sdl, &record);
  DrawWorld(host->runtime(), sdl);
  SDL_RenderPresent(sdl);
  RecordFrames(sdl, nullptr);

  constexpr int kFrames = 20;
  using Clock = std::chrono::steady_clock;
  // The whole frame, and (`calls`) the time until the frame's calls are
  // issued, before the present hands them to the driver.
  auto timed = [&](auto&& frame, double& calls) {
    auto t0 = Clock::now();
    double issuing = 0;
    for (int i = 0; i < kFrames; ++i) {
      auto f0 = Clock::now();
      frame();
      issuing += std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
      SDL_RenderPresent(sdl);
    }
    calls = issuing / kFrames;
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kFrames;
  };
  std::vector<double> game, bare, ratio, gameCalls, bareCalls;
  for (auto _ : state) {
    double gc = 0, bc = 0;
    const double g = timed([&] { DrawWorld(host->runtime(), sdl); }, gc);
    const double b = timed([&] { record.Replay(sdl); }, bc);
    gameCalls.push_back(gc);
    bareCalls.push_back(bc);
    game.push_back(g);
    bare.push_back(b);
    ratio.push_back(g / b);
  }
  state.counters["game_ms"] = Median(game);
  state.counters["bare_ms"] = Median(bare);
  state.counters["ratio"] = Median(ratio);
  state.counters["game_issue_ms"] = Median(gameCalls);
  state.counters["bare_issue_ms"] = Median(bareCalls);
  state.counters["sdl_vertices"] = static_cast<double>(record.Vertices());
  state.counters["covered"] = record.CoveredScreens(w, h);
  state.counters["boxes"] = record.BoxScreens(w, h);
  state.SetLabel(info.name);
  if (std::getenv("WF_DRAW_CALLS")) PrintCalls(record, sdl, w, h);
  // WF_GL_PICTURE=FILE.bmp: the frame as the OpenGL renderer drew it.
  if (const char* file = std::getenv("WF_GL_PICTURE")) {
    DrawWorld(host->runtime(), sdl);
    if (SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
      if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0)
        SDL_SaveBMP(shot, file);
      SDL_FreeSurface(shot);
    }
    SDL_RenderPresent(sdl);
  }
  ReleaseRenderer(sdl);
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
}

BENCHMARK_CAPTURE(BM_LevelFrameOpenGL, Intro4, std::string("Intro/4"))->Iterations(31)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
