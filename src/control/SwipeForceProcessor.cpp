#include "control/SwipeForceProcessor.h"

#include <cmath>

#include "platform/core/Log.h"

namespace wf {

void SwipeForceProcessor::Awake() {
  subscription_ = BaseSwipeDetector::OnSwipe.Subscribe([this](SwipeData d) { OnSwipe(d); });
  Debug::LogWarning("Swipe Logger is Awake!!");
}

void SwipeForceProcessor::OnDestroy() { subscription_.Reset(); }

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
  Kicks.push_back(CalculateForce(data));
}

}  // namespace wf
