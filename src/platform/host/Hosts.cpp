#include "platform/host/Hosts.h"

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <unistd.h>

#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Draw.h"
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

std::string DefaultStorePath() {
  char* pref = SDL_GetPrefPath("Wellflight", "Wellflight");
  if (!pref) return "store.sqlite";
  std::string p = std::string(pref) + "store.sqlite";
  SDL_free(pref);
  return p;
}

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
    objs.push_back(o);
  }
  doc["objects"] = objs;
  return doc;
}

// ---- headless ----------------------------------------------------------------------

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(Options options) : options_(std::move(options)) {
  RegisterPlatformTypes();
  // Sound plays into SDL's dummy device: nothing is heard, nothing waits for a
  // sound card. SDL_AUDIODRIVER in the environment still wins.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  clock_ = std::make_shared<FakeClock>();
  storePath_ = options_.storePath;
  if (storePath_.empty()) {
    static std::atomic<int> counter{0};
    storePath_ = (fs::temp_directory_path() / ("wellflight-" + std::to_string(getpid()) + "-" +
                                               std::to_string(counter++) + ".sqlite"))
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
    fs::remove(storePath_ + "-journal", ec);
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
  sdl_->window = SDL_CreateWindow("Wellflight", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                  options_.height, SDL_WINDOW_RESIZABLE);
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

int WindowedHost::Run() {
  Runtime& rt = *runtime_;
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  int frames = 0;
  bool running = true;
  bool recording = !options_.record.empty();
  // Every event the runtime is given is also recorded for the frame it belongs to.
  auto queue = [&](const PointerEvent& e) {
    rt.input().Queue(e);
    if (recording) recorder_.Record(e);
  };
  while (running && !rt.quitRequested) {
    SDL_Event e;
    // The window's visibility and focus as the events of this frame leave
    // them: a window manager (or none) may hide and show a new window at once
    // while it is mapped, and a flicker within one frame is not the player
    // leaving the game.
    std::optional<bool> shown, focused;
    while (SDL_PollEvent(&e)) {
      float h = static_cast<float>(rt.screenHeight());
      switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            queue({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::MouseDown : PointerEvent::Kind::MouseUp, 0,
                   {static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)}});
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID)
            queue({PointerEvent::Kind::MouseMove, 0, {static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y)}});
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          auto kind = e.type == SDL_FINGERDOWN   ? PointerEvent::Kind::TouchDown
                      : e.type == SDL_FINGERUP   ? PointerEvent::Kind::TouchUp
                                                 : PointerEvent::Kind::TouchMove;
          float w = static_cast<float>(rt.screenWidth());
          queue({kind, static_cast<int>(e.tfinger.fingerId), {e.tfinger.x * w, h - e.tfinger.y * h}});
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
            if (known) queue(k);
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
    if (!running) break;
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / static_cast<double>(freq);
    last = now;
    rt.Frame(dt);
    if (recording) recorder_.EndFrame(dt);
    DrawWorld(rt, sdl_->renderer);
    SDL_RenderPresent(sdl_->renderer);
    ++frames;
    if (options_.maxFrames > 0 && frames >= options_.maxFrames) break;
  }
  rt.ApplicationQuit();
  int rc = 0;
  if (recording) {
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

}  // namespace wf
