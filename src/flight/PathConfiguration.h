// Per-path switches of a guide path, on the path's scene object. A path without
// one counts as multiplier 1 with boosting and stabilising off. Values are read
// whenever they are used, so retuning a path acts at once (except that the ship
// takes its set of boosting paths once, before the first frame).
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class PathConfiguration : public Component {
public:
  /// The path's pull along itself grows while the ship stays close to it.
  bool EnablePathForwardBoosting = false;
  /// The homing point grows heavier while the ship flies away from the path.
  bool EnablePathStabilizing = false;
  /// Multiplies the path's attraction.
  float PathSpeedMultiplier = 1.0f;

  template <class F> static void Fields(F& f) {
    f.Add("EnablePathForwardBoosting", &PathConfiguration::EnablePathForwardBoosting);
    f.Add("EnablePathStabilizing", &PathConfiguration::EnablePathStabilizing);
    f.Add("PathSpeedMultiplier", &PathConfiguration::PathSpeedMultiplier);
  }
};

}  // namespace wf
