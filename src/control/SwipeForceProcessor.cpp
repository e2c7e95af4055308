#include "control/SwipeForceProcessor.h"

#include <cmath>

#include "control/IIntroPopup.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

namespace wf {

void SwipeForceProcessor::Awake() {
  subscription_ = BaseSwipeDetector::OnSwipe.Subscribe([this](SwipeData d) { OnSwipe(d); });
  // An inactive popup is found too: it blocks the swipes once it is shown.
  for (IIntroPopup* popup : FindObjectsOfType<IIntroPopup>(true))
    if (auto* owner = dynamic_cast<Component*>(popup)) popupOwners_.emplace_back(owner);
  Debug::LogWarning("Swipe Logger is Awake!!");
}

void SwipeForceProcessor::OnDestroy() { subscription_.Reset(); }

bool SwipeForceProcessor::IsPopupActive() const {
  for (const Ref<Component>& popup : popupOwners_)
    if (Component* owner = popup.get(); owner && owner->gameObject().activeInHierarchy()) return true;
  return false;
}

Vector2 SwipeForceProcessor::CalculateForce(const SwipeData& data) const {
  const float duration = static_cast<float>(data.Duration);
  if (!(duration > 0)) return {};
  const Vector2 force = (data.StartPosition - data.EndPosition) * (ForcePower / duration);
  if (!std::isfinite(force.x) || !std::isfinite(force.y)) return {};
  return force;
}

void SwipeForceProcessor::OnSwipe(const SwipeData& data) {
  // A press and release at the same clock reading would divide by zero: an
  // endless kick that empties the tank for nothing. Such a swipe queues nothing.
  if (!(static_cast<float>(data.Duration) > 0)) return;
  if (IsPopupActive()) return;
  Kicks.push_back(CalculateForce(data));
}

}  // namespace wf
