#include "hud/FuelBarUIController.h"

#include "hud/ShakeUIElement.h"
#include "platform/ui/Slider.h"

namespace wf {

void FuelBarUIController::Awake() { slider_ = GetComponent<Slider>(); }

void FuelBarUIController::Refresh() {
  if (!slider_) return;
  // Maximum first, so the value is clamped into the new range.
  slider_->SetMaxValue(static_cast<float>(Total));
  slider_->SetValue(static_cast<float>(Value));
}

ShakeUIElement* FuelBarUIController::EnclosingShake() const {
  if (auto* own = GetComponent<ShakeUIElement>()) return own;
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* s = t->gameObject().GetComponent<ShakeUIElement>()) return s;
  return nullptr;
}

}  // namespace wf
