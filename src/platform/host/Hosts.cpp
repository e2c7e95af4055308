#include "platform/host/Hosts.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>

#include "platform/audio/Audio.h"
#include "platform/host/Draw.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Fields.h"
#include "platform/store/Store.h"

namespace fs = std::filesystem;

namespace wf {

#ifndef WF_SOURCE_ROOT
#define WF_SOURCE_ROOT "."
#endif

std::string FindContentRoot() {
  std::error_code ec;
  if (fs::is_directory("Assets/Scenes", ec)) return fs::current_path(ec).string();
  if (char* base = SDL_GetBasePath()) {
    fs::path p(base);
    SDL_free(base);
    for (int i = 0; i < 4 && !p.empty(); ++i, p = p.parent_path())
      if (fs::is_directory(p / "Assets" / "Scenes", ec)) return p.string();
  }
  return WF_SOURCE_ROOT;
}

namespace {
std::vector<DumpExtension>& DumpExtensions() {
  static std::vector<DumpExtension> extensions;
  return extensions;
}
}  // namespace

void AddDumpExtension(DumpExtension extension) { DumpExtensions().push_back(std::move(extension)); }

nlohmann::json DumpWorld(Runtime& rt) {
  using nlohmann::json;
  json doc;
  doc["activeScene"] = {{"name", rt.activeScene().name}, {"path", rt.activeScene().path}};
  json objs = json::array();
  for (auto& go : rt.objects()) {
    if (go->destroyed()) continue;
    Vector3 p = go->transform().position();
    json o;
    o["name"] = go->name;
    o["tag"] = go->tag;
    o["activeSelf"] = go->activeSelf();
    o["activeInHierarchy"] = go->activeInHierarchy();
    o["scene"] = go->scene() ? go->scene()->name : "";
    o["position"] = {p.x, p.y, p.z};
    o["rotation"] = go->transform().rotation();
    if (auto* rb = go->GetComponent<Rigidbody2D>()) o["velocity"] = {rb->velocity().x, rb->velocity().y};
    for (const DumpExtension& extend : DumpExtensions()) extend(*go, o);
    objs.push_back(o);
  }
  doc["objects"] = objs;
  return doc;
}

// ---- headless ----------------------------------------------------------------------

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(Options options) : options_(std::move(options)) {
  log_.SetKeeping(options_.keepLog);
  RegisterPlatformTypes();
  // Sound plays into SDL's dummy device: nothing is heard, nothing waits for a
  // sound card. SDL_AUDIODRIVER in the environment still wins.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  clock_ = std::make_shared<FakeClock>();
  storePath_ = options_.storePath;
  if (storePath_.empty()) {
    static std::atomic<int> counter{0};
    storePath_ = (fs::temp_directory_path() /
                  ("wellflight-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".sqlite"))
                     .string();
    ownsStore_ = true;
  }
  RuntimeOptions ro;
  ro.contentRoot = options_.contentRoot.empty() ? FindContentRoot() : options_.contentRoot;
  ro.storePath = storePath_;
  ro.clock = clock_;
  ro.screenWidth = options_.width;
  ro.screenHeight = options_.height;
  ro.asksPlayer = options_.asksPlayer;
  runtime_ = std::make_unique<Runtime>(ro);
}

HeadlessHost::~HeadlessHost() {
  runtime_.reset();
  if (ownsStore_) {
    std::error_code ec;
    fs::remove(storePath_, ec);
    for (const char* side : {"-journal", "-wal", "-shm"}) fs::remove(storePath_ + side, ec);
  }
}

bool HeadlessHost::LoadScene(const std::string& ref, std::string* error) { return runtime_->LoadSceneNow(ref, error); }

void HeadlessHost::Step(int frames) {
  for (int i = 0; i < frames && !runtime_->quitRequested; ++i) {
    ++frame_;
    auto range = script_.events.equal_range(frame_);
    for (auto it = range.first; it != range.second; ++it) runtime_->input().Queue(it->second);
    double dt = options_.frameTime;
    if (!script_.frameTimes.empty() && static_cast<size_t>(frame_) <= script_.frameTimes.size())
      dt = script_.frameTimes[static_cast<size_t>(frame_) - 1];
    clock_->Advance(dt);
    runtime_->Frame(dt);
  }
}

void HeadlessHost::StepSeconds(double seconds) {
  int frames = static_cast<int>(std::ceil(seconds / options_.frameTime - 1e-9));
  Step(frames);
}

bool HeadlessHost::Screenshot(const std::string& file, std::string* error) {
  std::string err;
  bool ok = RenderToPng(*runtime_, file, err);
  if (!ok && error) *error = err;
  return ok;
}

// ---- windowed ----------------------------------------------------------------------

struct WindowedHost::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

WindowedHost::WindowedHost(Options options) : options_(std::move(options)), sdl_(std::make_unique<Sdl>()) {}

WindowedHost::~WindowedHost() {
  runtime_.reset();
  Audio::Shutdown();  // the device closes while SDL is still up
  if (sdl_->renderer) {
    ReleaseRenderer(sdl_->renderer);  // its cached textures go with it
    SDL_DestroyRenderer(sdl_->renderer);
  }
  if (sdl_->window) SDL_DestroyWindow(sdl_->window);
  SDL_Quit();
}

bool WindowedHost::Open(std::string& error) {
  RegisterPlatformTypes();
  // One finger is one pointer: no touch-to-mouse or mouse-to-touch copies.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The phone's back key reaches the game as a key press instead of closing it.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL cannot start: ") + SDL_GetError();
    return false;
  }
  int width = options_.width, height = options_.height;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
  // In the browser the page lays the canvas out (the whole screen inside the
  // safe areas); the window takes its size, and its pixels follow the screen's
  // density, so the game draws at the phone's real resolution.
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS && cssW >= 16 &&
      cssH >= 16) {
    width = static_cast<int>(cssW);
    height = static_cast<int>(cssH);
  }
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  sdl_->window = SDL_CreateWindow("Wellflight", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!sdl_->window) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl_->renderer) sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, 0);
  if (!sdl_->renderer) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  int w = options_.width, h = options_.height;
  SDL_GetRendererOutputSize(sdl_->renderer, &w, &h);
  RuntimeOptions ro;
  ro.contentRoot = options_.contentRoot.empty() ? FindContentRoot() : options_.contentRoot;
  ro.storePath = options_.storePath.empty() ? DefaultStorePath() : options_.storePath;
  ro.screenWidth = w;
  ro.screenHeight = h;
  ro.asksPlayer = true;
  runtime_ = std::make_unique<Runtime>(ro);
  return true;
}

// The page's view of the running game, for scripts and the browser tests.
#ifdef __EMSCRIPTEN__
namespace {
WindowedHost* g_webHost = nullptr;
int g_webFrames = 0;
// Scripts may hold the game at a frame (wf_web_gate): no frame past it runs
// until the gate moves on. A test sends its touch while the game waits, so the
// touch lands in exactly the frame it belongs to, however slow the browser.
int g_webGate = -1;
}  // namespace
#endif

void WindowedHost::Queue(const PointerEvent& e) {
  runtime_->input().Queue(e);
  if (!options_.record.empty()) recorder_.Record(e);
}

bool WindowedHost::RunFrame() {
  Runtime& rt = *runtime_;
  SDL_Event e;
  // Mouse positions come in window units, touches as fractions of the window,
  // the game's screen is in the renderer's pixels: more than the window's on a
  // high-density screen (a phone's browser).
  int ww = 1, wh = 1;
  SDL_GetWindowSize(sdl_->window, &ww, &wh);
  float sx = static_cast<float>(rt.screenWidth()) / static_cast<float>(std::max(ww, 1));
  float sy = static_cast<float>(rt.screenHeight()) / static_cast<float>(std::max(wh, 1));
  auto scripted = options_.input.events.equal_range(frames_ + 1);
  for (auto it = scripted.first; it != scripted.second; ++it) Queue(it->second);
  // The window's visibility and focus as the events of this frame leave
  // them: a window manager (or none) may hide and show a new window at once
  // while it is mapped, and a flicker within one frame is not the player
  // leaving the game.
  std::optional<bool> shown, focused;
  while (SDL_PollEvent(&e)) {
    float h = static_cast<float>(rt.screenHeight());
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          Queue({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::MouseDown : PointerEvent::Kind::MouseUp,
                 0,
                 {static_cast<float>(e.button.x) * sx, h - static_cast<float>(e.button.y) * sy}});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          Queue({PointerEvent::Kind::MouseMove,
                 0,
                 {static_cast<float>(e.motion.x) * sx, h - static_cast<float>(e.motion.y) * sy}});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::TouchDown
                    : e.type == SDL_FINGERUP ? PointerEvent::Kind::TouchUp
                                             : PointerEvent::Kind::TouchMove;
        float w = static_cast<float>(rt.screenWidth());
        Queue({kind, static_cast<int>(e.tfinger.fingerId), {e.tfinger.x * w, h - e.tfinger.y * h}});
        break;
      }
      case SDL_KEYDOWN:
        if (!e.key.repeat) {
          PointerEvent k;
          k.kind = PointerEvent::Kind::KeyDown;
          bool known = true;
          switch (e.key.keysym.sym) {
            case SDLK_ESCAPE: k.key = KeyCode::Escape; break;
            case SDLK_BACKSPACE: k.key = KeyCode::Backspace; break;
            case SDLK_AC_BACK: k.key = KeyCode::AppBack; break;
            default: known = false; break;
          }
          if (known) Queue(k);
        }
        break;
      // Phones: the app is leaving the screen or coming back.
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND: shown = false; break;
      case SDL_APP_DIDENTERFOREGROUND: shown = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          shown = false;
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
          shown = true;
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int w = 0, hh = 0;
          SDL_GetRendererOutputSize(sdl_->renderer, &w, &hh);
          rt.SetScreenSize(w, hh);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          focused = true;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          focused = false;
        }
        break;
      default: break;
    }
  }
  if (shown && *shown != windowShown_) {
    windowShown_ = *shown;
    rt.ApplicationPause(!windowShown_);
  }
  if (focused && *focused != windowFocused_) {
    windowFocused_ = *focused;
    rt.ApplicationFocus(windowFocused_);
  }
  Uint64 now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
  last_ = now;
  if (options_.frameTime > 0) dt = options_.frameTime;
  rt.Frame(dt);
  if (!options_.record.empty()) recorder_.EndFrame(dt);
  DrawWorld(rt, sdl_->renderer);
  SDL_RenderPresent(sdl_->renderer);
  ++frames_;
#ifdef __EMSCRIPTEN__
  g_webFrames = frames_;
#endif
  if (options_.maxFrames > 0 && frames_ >= options_.maxFrames) return false;
  return !rt.quitRequested;
}

int WindowedHost::Finish() {
  Runtime& rt = *runtime_;
  rt.ApplicationQuit();
  int rc = 0;
  if (!options_.record.empty()) {
    std::string err;
    if (!recorder_.script().Save(options_.record, err)) {
      Debug::LogError(err);
      rc = 1;
    }
  }
  if (!options_.screenshot.empty()) {
    std::string err;
    if (!RenderToPng(rt, options_.screenshot, err)) {
      Debug::LogError(err);
      rc = 1;
    }
  }
  return rc;
}

int WindowedHost::Run() {
  last_ = SDL_GetPerformanceCounter();
  frames_ = 0;
#ifdef __EMSCRIPTEN__
  // The browser draws from its animation frame: the loop is handed to it and
  // this call never returns (the host lives on in main's frame, which is kept).
  g_webHost = this;
  // The page's address may hold the game from the start (?hold=N, for tests).
  g_webGate = EM_ASM_INT({ return Module.wfHoldAt >= 0 ? Module.wfHoldAt : -1; });
  emscripten_set_main_loop_arg(
      [](void* self) {
        auto* host = static_cast<WindowedHost*>(self);
        if (g_webGate >= 0 && g_webFrames >= g_webGate) {
          host->last_ = SDL_GetPerformanceCounter();  // the wait is no game time
          return;
        }
        if (!host->RunFrame()) {
          emscripten_cancel_main_loop();
          host->Finish();
        }
      },
      this, 0, 1);
  return 0;
#else
  while (RunFrame()) {
  }
  return Finish();
#endif
}

}  // namespace wf

#ifdef __EMSCRIPTEN__
// Hooks the page's scripts call (exported to JavaScript): the same dump as
// --dump, as JSON text, and the number of frames drawn so far.
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* wf_web_dump() {
  static std::string text;
  text = wf::g_webHost ? wf::DumpWorld(wf::g_webHost->runtime()).dump() : std::string("null");
  return text.c_str();
}
EMSCRIPTEN_KEEPALIVE int wf_web_frames() { return wf::g_webFrames; }
/// Frames run until `frame` frames have been drawn, then wait; -1 lets them run.
EMSCRIPTEN_KEEPALIVE void wf_web_gate(int frame) { wf::g_webGate = frame; }
}
#endif
