/*
 * Keeps the last guiding event and works out the pull from it on request.
 */
#include "control/GuidingForceProcessor.h"

namespace wf {

void GuidingForceProcessor::Awake() {
  guiding_ = BaseGuidingDetector::OnGuiding.Subscribe([this](GuidingData d) {
    latestGuidingData = d;
    isGuiding = true;
  });
  stopped_ = BaseGuidingDetector::OnGuidingStopped.Subscribe([this] { isGuiding = false; });
}

void GuidingForceProcessor::OnDestroy() {
  guiding_.Reset();
  stopped_.Reset();
}

Vector2 GuidingForceProcessor::GetGuidingForce(Vector2 referencePoint) {
  // With ForcePower 100, a guide 2 units to the right held for 50 ms gives 2 × 100 × 50 = 10000 to
  // the right.
  return (latestGuidingData.Position - referencePoint) * ForcePower * static_cast<float>(latestGuidingData.Duration);
}

}  // namespace wf
