/*
 * Flies a star to the slot after those already reserved, and counts it on the HUD only when it
 * lands.
 */
#include "resources/StarsCollectingAnimation.h"

#include "platform/scene/Runtime.h"

namespace wf {

void StarsCollectingAnimation::Show(Vector3 unitPosition) {
  if (!PlaceSprite(unitPosition)) return;
  IStarsCounter* hud = FindObjectOfType<IStarsCounter>();
  if (!hud) return Abandon("no StarsHUD in the scene to count the star");
  Vector3 slot;
  std::string why;
  if (!hud->SlotPosition(hud->Reserved() + 1, slot, why)) return Abandon(why);
  counter_ = dynamic_cast<Component*>(hud);
  Fly(slot);
  // Comes after the early returns, so an abandoned star holds no slot.
  hud->Reserve();
}

void StarsCollectingAnimation::Landed() {
  if (auto* h = dynamic_cast<IStarsCounter*>(counter_.get())) h->Add();
}

}  // namespace wf
