// The flight of collected fuel to the fuel bar's icon.
#pragma once
#include "resources/SpriteCollectingAnimation.h"

namespace wf {

/// Flies a fuel sprite from the ship to the object tagged "FuelBarIcon",
/// whose position is read once, when the flight starts.
class FuelCollectingAnimation : public SpriteCollectingAnimation {
public:
  void Show(Vector3 unitPosition) override;
};

}  // namespace wf
