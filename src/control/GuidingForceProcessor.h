// The guiding control's pull: remembers the latest guide and, while guiding
// lasts, gives the engine a force from the ship towards the guide that grows
// with the distance and with how long the pointer has been held. The engine
// serves it only in a scene with neither a slingshot nor a swipe control, and
// pays for it with fuel every physics step, like a kick.
#pragma once
#include "control/GuidingDetectors.h"
#include "flight/ControlSchemes.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class GuidingForceProcessor : public Component, public IGuidingForceProcessor {
public:
  /// A guide is active: set by each guiding event, cleared at the release.
  bool isGuiding = false;
  /// Force per world unit of distance per millisecond of hold.
  float ForcePower = 100;
  /// The last guide received; kept after the release.
  GuidingData latestGuidingData;

  template <class F> static void Fields(F& f) { f.Add("ForcePower", &GuidingForceProcessor::ForcePower); }

  /// Starts listening to the guiding events; they arrive until this component
  /// is destroyed.
  void Awake() override;
  /// Stops listening.
  void OnDestroy() override;

  /// ForcePower × (guide − referencePoint) × time held (ms), force units, for a
  /// body at `referencePoint` (world units). Before the fuel limit.
  Vector2 GetGuidingForce(Vector2 referencePoint) override;
  bool IsGuiding() const override { return isGuiding; }

private:
  Subscription guiding_, stopped_;
};

}  // namespace wf
