// The game: the windowed host by default, the headless host with --headless.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "app/GameTypes.h"
#include "platform/host/Hosts.h"
#include "platform/scene/Fields.h"

namespace {

// Start-up stamps for the start-up benchmark (bench/alloc_bench): with
// WF_STARTUP_TRACE naming a file, the monotonic clock at main, after the store
// opened, after the first scene loaded and after the last frame goes there.
class StartupTrace {
public:
  // With the variable unset, or a file that cannot be opened, file_ stays null and Stamp does
  // nothing. An existing file is emptied.
  StartupTrace() {
    if (const char* path = std::getenv("WF_STARTUP_TRACE")) file_ = std::fopen(path, "w");
  }
  ~StartupTrace() {
    if (file_) std::fclose(file_);
  }
  // A copy would close the same FILE a second time in its destructor.
  StartupTrace(const StartupTrace&) = delete;
  StartupTrace& operator=(const StartupTrace&) = delete;
  void Stamp(const char* what) {
    if (!file_) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds are widened before the multiplication, so it is done in 64 bits: 2 s and 5 ns print
    // as 2000000005.
    std::fprintf(file_, "%s %lld\n", what, static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    // Flushed at each stamp, so the ones already taken survive if the process dies later.
    std::fflush(file_);
  }

private:
  std::FILE* file_ = nullptr;
};

constexpr const char* kUsage =
    "usage: wellflight [options]\n"
    "  --scene REF        start in this scene instead of \"Main\" (name, Scenes/... path, or Assets/... path)\n"
    "  --headless         run without a window (fixed frame time, scripted input)\n"
    "  --frames N         stop after N frames (headless default: 600, or every frame of an --input\n"
    "                     script that has frame times)\n"
    "  --frame-time S     seconds per frame (headless default 1/60; windowed default: the real time\n"
    "                     between frames)\n"
    "  --input FILE       scripted input (docs/input-script.md); a recorded play replays exactly\n"
    "                     at the --size it was recorded at (headless; in a window it plays beside\n"
    "                     the real input)\n"
    "  --record FILE      windowed: write the play (input events and frame times by frame) to FILE\n"
    "                     as an input script when the game ends\n"
    "  --screenshot FILE  render the last frame to a PNG\n"
    "  --dump FILE        write every object of the open scenes as JSON at the end\n"
    "  --store FILE       key-value store file to use instead of the one in the prefs folder\n"
    "  --size WxH         screen size in pixels (default 720x1280)\n"
    "  --ask-player       headless: ask the first start's question (play statistics) as the window\n"
    "                     does, instead of going on without an answer\n"
    "  --types            list every component type that scene files can use, with its fields\n"
    "  --help             this text\n";

// The component types and their fields as a Markdown reference for level
// designers (docs/components.md is written with it).
void PrintTypes() {
  // The --types branch returns before main registers the types, so the registry has to be filled
  // here.
  wf::RegisterGameTypes();
  auto& registry = wf::ComponentRegistry::Global();
  std::printf(
      "# Component types\n\nEvery type a scene or template file can name in \"type\", with the fields "
      "it reads and the methods event hooks may call. Written by `wellflight --types`.\n\n"
      "| type | fields | hook methods |\n|---|---|---|\n");
  for (const std::string& name : registry.Names()) {
    const wf::TypeInfo* info = registry.Find(name);
    std::string fields, methods;
    // The comma goes in front of each name but the first, so an empty list leaves an empty table
    // cell.
    for (const auto& f : info->fields) fields += (fields.empty() ? "" : ", ") + ("`" + f.name + "`");
    for (const auto& m : info->methods) methods += (methods.empty() ? "" : ", ") + ("`" + m.name + "`");
    std::printf("| `%s` | %s | %s |\n", name.c_str(), fields.c_str(), methods.c_str());
  }
}

// Returns 2 so that main can return the call directly. Exit code 1 is for failures after the
// command line and input script were accepted.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "wellflight: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

// Takes 0 to 100000000 and leaves out untouched on failure. stol reports how many characters it
// used, so "12x" (2 of 3) is refused; it throws on empty or overflowing text, which ends in the
// catch.
bool ParseInt(const std::string& s, int& out) {
  try {
    size_t n = 0;
    long v = std::stol(s, &n);
    if (n != s.size() || v < 0 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
  } catch (...) {
    return false;
  }
}

// Unlike ParseInt, this stores the value before checking its range, so out may hold a refused
// number when the result is false. The caller must then not use it, and main exits.
bool ParseDouble(const std::string& s, double& out) {
  try {
    size_t n = 0;
    out = std::stod(s, &n);
    return n == s.size() && out > 0 && out <= 1.0;
  } catch (...) {
    return false;
  }
}

// Until the entry scene exists, the game opens the physics sample.
std::string DefaultScene(wf::Runtime& rt) { return rt.ResolveScene("Main").empty() ? "PhysicsSample" : "Main"; }

// When the file cannot be opened, this returns false before the world is dumped.
bool WriteDump(wf::Runtime& rt, const std::string& file) {
  std::ofstream out(file);
  if (!out) return false;
  out << wf::DumpWorld(rt).dump(1) << "\n";
  return static_cast<bool>(out);
}

}  // namespace

// The whole command line and the input script are checked before a host is built, so a mistake
// there ends with 2 before any store or window is opened. After that the headless and windowed
// paths are separate, each choosing its default scene from its own runtime.
int main(int argc, char** argv) {
  StartupTrace trace;
  trace.Stamp("main");
  std::string scene, input, screenshot, dump, store, record;
  bool headless = false, askPlayer = false;
  // -1 means that --frames was not given, as 0 does for frameTime below. Neither can be typed in,
  // because the option checks refuse them.
  int frames = -1, width = 720, height = 1280;
  double frameTime = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument whatever it looks like and moves i past it, so the loop does not
    // read it as an option. False only when the option stands last.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--types") {
      PrintTypes();
      return 0;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--ask-player") {
      askPlayer = true;
    } else if (a == "--scene") {
      if (!value(scene) || scene.empty()) return Usage("--scene needs a scene reference");
    } else if (a == "--frames") {
      // ParseInt lets 0 through, hence the extra check.
      if (!value(v) || !ParseInt(v, frames) || frames < 1) return Usage("--frames needs a whole number from 1");
    } else if (a == "--frame-time") {
      if (!value(v) || !ParseDouble(v, frameTime))
        return Usage("--frame-time needs seconds, more than 0 and at most 1");
    } else if (a == "--input") {
      if (!value(input)) return Usage("--input needs a file");
    } else if (a == "--record") {
      if (!value(record) || record.empty()) return Usage("--record needs a file");
    } else if (a == "--screenshot") {
      if (!value(screenshot)) return Usage("--screenshot needs a file");
    } else if (a == "--dump") {
      if (!value(dump)) return Usage("--dump needs a file");
    } else if (a == "--store") {
      if (!value(store) || store.empty()) return Usage("--store needs a file");
    } else if (a == "--size") {
      if (!value(v)) return Usage("--size needs WxH");
      // Split at the first x: "720x1280" gives 720 and 1280, while "720x1280x2" leaves "1280x2",
      // which ParseInt refuses.
      auto x = v.find('x');
      if (x == std::string::npos || !ParseInt(v.substr(0, x), width) || !ParseInt(v.substr(x + 1), height) ||
          width < 16 || height < 16 || width > 8192 || height > 8192)
        return Usage("--size needs WxH, for example 720x1280");
    } else {
      return Usage("unknown option '" + a + "'");
    }
  }
  wf::InputScript script;
  if (!input.empty()) {
    std::string err;
    if (!wf::InputScript::Load(input, script, err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 2;
    }
  }
  // Has to come before a scene is loaded, since scene files name component types that are looked
  // up in this registry.
  wf::RegisterGameTypes();

  if (headless) {
    wf::HeadlessHost::Options o;
    o.storePath = store;
    o.frameTime = frameTime > 0 ? frameTime : 1.0 / 60.0;
    o.width = width;
    o.height = height;
    o.asksPlayer = askPlayer;
    o.keepLog = false;  // nothing here reads the log back; it still goes to stderr
    wf::HeadlessHost host(o);
    trace.Stamp("store");
    std::string err;
    // Choosing the default needs a runtime to resolve "Main" with, so it waits until the host
    // exists.
    if (scene.empty()) scene = DefaultScene(host.runtime());
    if (!host.LoadScene(scene, &err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 1;
    }
    trace.Stamp("scene");
    if (!record.empty()) std::fprintf(stderr, "wellflight: --record is used by the windowed host only\n");
    // A recorded play runs for as many frames as it has frame times.
    int toRun = frames > 0 ? frames : !script.frameTimes.empty() ? static_cast<int>(script.frameTimes.size()) : 600;
    host.SetInput(script);
    // A given --frames wins even over a recorded play. Without it, a script with 900 frame times
    // runs 900 frames, and one with none runs 600.
    host.Step(toRun);
    trace.Stamp("frames");
    // Quitting comes before the screenshot and the dump, so both show the state it leaves behind.
    host.runtime().ApplicationQuit();
    int rc = 0;
    // A failed screenshot only sets the exit code, so the dump is still written.
    if (!screenshot.empty() && !host.Screenshot(screenshot, &err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      rc = 1;
    }
    if (!dump.empty() && !WriteDump(host.runtime(), dump)) {
      std::fprintf(stderr, "%s: cannot write the dump\n", dump.c_str());
      rc = 1;
    }
    return rc;
  }

  wf::WindowedHost::Options o;
  o.storePath = store;
  o.width = width;
  o.height = height;
  // The -1 for a missing --frames becomes 0 here, so the host is not handed a negative count.
  o.maxFrames = frames > 0 ? frames : 0;
  o.screenshot = screenshot;
  o.record = record;
  // Stays 0 without --frame-time, where the headless path puts in 1/60; the window then uses the
  // real time between frames.
  o.frameTime = frameTime;
  o.input = script;
  wf::WindowedHost host(o);
  std::string err;
  if (!host.Open(err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  if (scene.empty()) scene = DefaultScene(host.runtime());
  if (!host.runtime().LoadSceneNow(scene, &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  int rc = host.Run();
  // A failed dump replaces the code from Run with 1; otherwise that code is passed on.
  if (!dump.empty() && !WriteDump(host.runtime(), dump)) rc = 1;
  return rc;
}
