// Scripted input: pointer and touch events by frame number, for the headless
// host and for tools. The JSON format (docs/input-script.md):
//
//   { "events": [ { "frame": 10, "type": "mouse-down", "x": 360, "y": 300 },
//                 { "frame": 12, "type": "mouse-move", "x": 360, "y": 200 },
//                 { "frame": 30, "type": "mouse-up",   "x": 360, "y": 200 },
//                 { "frame": 40, "type": "touch-down", "finger": 0, "x": 100, "y": 100 },
//                 { "frame": 50, "type": "key-down", "key": "escape" } ],
//     "frameTimes": [0.016, 0.017] }
//
// Frames count from 1; an event of frame N is seen by frame N's input sampling.
// Coordinates are screen pixels, origin bottom left, y up. "frameTimes", when
// present, gives the unscaled time of each frame from frame 1 on (a recorded play).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace wf {

struct InputScript {
  std::multimap<int, PointerEvent> events;
  std::vector<double> frameTimes;

  /// Parses the JSON text; on failure returns false and names `file` in `error`.
  static bool Parse(const std::string& text, const std::string& file, InputScript& out, std::string& error);
  static bool Load(const std::string& file, InputScript& out, std::string& error);
  /// The JSON text of the script (what Parse reads back).
  std::string ToJson() const;
  /// Writes ToJson() to `file`; false with `error` naming the file when it cannot.
  bool Save(const std::string& file, std::string& error) const;
};

/// Builds a script from a live play, as the windowed host records it: the
/// events each frame's input sampling saw, and each frame's unscaled time, so
/// that the headless host replays the play frame for frame.
class InputRecorder {
public:
  /// Records an event for the frame about to run (the one the next EndFrame closes).
  void Record(const PointerEvent& e) { pending_.push_back(e); }
  /// Closes the frame that just ran for `unscaledDt` seconds. Events recorded
  /// for a frame that never ran (the window closed first) are left out.
  void EndFrame(double unscaledDt);
  /// The play so far: one entry in frameTimes per closed frame.
  const InputScript& script() const { return script_; }

private:
  InputScript script_;
  std::vector<PointerEvent> pending_;
};

}  // namespace wf
