// A collected unit's flight from the ship to its HUD element.
#pragma once
#include "platform/core/Math.h"

namespace wf {

class IUnitCollectingAnimation {
public:
  virtual ~IUnitCollectingAnimation() = default;
  /// Starts the flight from `unitPosition` (world) to the HUD; called once,
  /// right after the animation's template is instantiated.
  virtual void Show(Vector3 unitPosition) = 0;
};

}  // namespace wf
