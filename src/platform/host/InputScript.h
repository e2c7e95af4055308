// Scripted input: pointer and touch events by frame number, for the headless
// host and for tools. The JSON format (docs/input-script.md):
//
//   { "events": [ { "frame": 10, "type": "mouse-down", "x": 360, "y": 300 },
//                 { "frame": 12, "type": "mouse-move", "x": 360, "y": 200 },
//                 { "frame": 30, "type": "mouse-up",   "x": 360, "y": 200 },
//                 { "frame": 40, "type": "touch-down", "finger": 0, "x": 100, "y": 100 } ],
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
};

}  // namespace wf
