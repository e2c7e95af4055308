// The two hosts that run a runtime: the headless host (tests and tools: fixed
// frame time, scripted input, a clock that advances with the frames, a temporary
// store, captured log, PNG screenshots) and the windowed host (an SDL window,
// real input and clocks).
#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/host/InputScript.h"
#include "platform/scene/Runtime.h"

namespace wf {

/// Folder holding "Assets/": the current directory if it has one, else the
/// folders above the executable, else the source tree the game was built from.
std::string FindContentRoot();

/// Every object of the open scenes (name, tag, active flags, world position,
/// rotation, body velocity, and what the game's dump extensions add) and the
/// active scene's name and path.
nlohmann::json DumpWorld(Runtime& runtime);

/// Game state that DumpWorld adds to an object's entry (a tank's units, say):
/// called for every object dumped. Registered once, at start-up, with the
/// component types; each registration adds one.
using DumpExtension = std::function<void(GameObject& object, nlohmann::json& entry)>;
void AddDumpExtension(DumpExtension extension);

class HeadlessHost {
public:
  struct Options {
    std::string contentRoot;  // empty: FindContentRoot()
    std::string storePath;    // empty: a temporary file removed with the host
    double frameTime = 1.0 / 60.0;
    int width = 720;
    int height = 1280;
    /// Asks the questions a player answers (RuntimeOptions::asksPlayer).
    bool asksPlayer = false;
    /// Keeps every log entry of the run for log() (the tests read them back);
    /// off, the run logs as a window's does, copying nothing.
    bool keepLog = true;
  };
  HeadlessHost();
  explicit HeadlessHost(Options options);
  ~HeadlessHost();

  Runtime& runtime() { return *runtime_; }
  FakeClock& clock() { return *clock_; }
  LogCapture& log() { return log_; }
  const std::string& storePath() const { return storePath_; }

  /// Loads a scene at once; false with the error when it cannot be loaded.
  bool LoadScene(const std::string& ref, std::string* error = nullptr);
  void SetInput(InputScript script) { script_ = std::move(script); }
  /// Queues an event for the next frame (in addition to the script).
  void Queue(const PointerEvent& e) { runtime_->input().Queue(e); }
  /// Runs `frames` frames; the clock advances by each frame's time.
  void Step(int frames = 1);
  /// Runs frames until `seconds` of unscaled time have passed.
  void StepSeconds(double seconds);
  /// Frames run so far.
  int frame() const { return frame_; }
  bool Screenshot(const std::string& file, std::string* error = nullptr);

private:
  Options options_;
  LogCapture log_;
  std::shared_ptr<FakeClock> clock_;
  std::string storePath_;
  bool ownsStore_ = false;
  std::unique_ptr<Runtime> runtime_;
  InputScript script_;
  int frame_ = 0;
};

class WindowedHost {
public:
  struct Options {
    std::string contentRoot;
    std::string storePath;  // empty: the store in SDL's per-user prefs folder
    int width = 720;
    int height = 1280;
    int maxFrames = 0;  // 0: until the window closes
    std::string screenshot;
    /// When set, the play (pointer and touch events and frame times, by frame)
    /// is written here as an input script when Run ends; the headless host
    /// replays it exactly at the same screen size.
    std::string record;
    /// Seconds of game time per frame; 0: the real time between frames. A
    /// fixed time makes a scripted play (the browser tests, the benchmark)
    /// advance the same at any frame rate.
    double frameTime = 0;
    /// Scripted input played by frame, beside the real pointer and touches
    /// (the benchmarks play a level's winning run in a window).
    InputScript input;
  };
  explicit WindowedHost(Options options);
  ~WindowedHost();
  /// Opens the window; false with `error` when SDL cannot.
  bool Open(std::string& error);
  Runtime& runtime() { return *runtime_; }
  /// Runs until the window closes, the game quits, or maxFrames have run.
  /// Returns the process exit code (1 when the screenshot or the recording
  /// cannot be written). In the browser the page's animation frame runs the
  /// frames instead and Run never returns.
  int Run();
  /// The play recorded so far (empty unless Options::record is set).
  const InputScript& recording() const { return recorder_.script(); }

private:
  /// One frame: events, the runtime's frame, drawing; false when the game ends.
  bool RunFrame();
  /// What follows the last frame: quit hooks, the recording and the screenshot.
  int Finish();
  void Queue(const PointerEvent& e);

  Options options_;
  std::unique_ptr<Runtime> runtime_;
  InputRecorder recorder_;
  // What the game was last told of the window: shown (not minimised, hidden or
  // in the background) and focused.
  bool windowShown_ = true, windowFocused_ = true;
  unsigned long long last_ = 0;
  int frames_ = 0;
  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
};

}  // namespace wf
