/*
 * Places the sprite before reading the icon's position, because placing also lays out the HUD the
 * icon belongs to.
 */
#include "resources/FuelCollectingAnimation.h"

#include "platform/scene/Runtime.h"

namespace wf {

void FuelCollectingAnimation::Show(Vector3 unitPosition) {
  if (!PlaceSprite(unitPosition)) return;
  GameObject* icon = FindWithTag("FuelBarIcon");
  if (!icon) return Abandon("no object tagged \"FuelBarIcon\" to fly to");
  Fly(icon->transform().position());
}

}  // namespace wf
