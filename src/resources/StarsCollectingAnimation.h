// The flight of a collected star to the next free slot of the HUD's star row.
#pragma once
#include "resources/SpriteCollectingAnimation.h"

namespace wf {

/// Flies a star sprite from the ship to star slot Reserved + 1 of the HUD and
/// reserves that slot as the flight starts, so the next star, even one started
/// in the same frame, flies to the following slot. The landing counts the star
/// on the StarsHUD, and the slot then shows as received.
class StarsCollectingAnimation : public SpriteCollectingAnimation {
public:
  void Show(Vector3 unitPosition) override;
};

}  // namespace wf
