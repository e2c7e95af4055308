#include "resources/StarsCollectingAnimation.h"

#include "hud/LevelStarsUIController.h"
#include "hud/UnitHUD.h"
#include "platform/scene/Runtime.h"

namespace wf {

void StarsCollectingAnimation::Show(Vector3 unitPosition) {
  if (!PlaceSprite(unitPosition)) return;
  StarsHUD* hud = FindObjectOfType<StarsHUD>();
  if (!hud) return Abandon("no StarsHUD in the scene to count the star");
  // The row the HUD feeds; any row of the scene when the HUD's object has none.
  LevelStarsUIController* row = hud->GetComponent<LevelStarsUIController>();
  if (!row) row = FindObjectOfType<LevelStarsUIController>();
  if (!row) return Abandon("no LevelStarsUIController in the scene to fly to");
  Fly(row->GetUIElementPosition(hud->Reserved() + 1), [counter = Ref<StarsHUD>(hud)] {
    if (StarsHUD* h = counter.get()) h->Add();
  });
  hud->Reserve();
}

}  // namespace wf
