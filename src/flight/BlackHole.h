// The black holes: the wells of the gravity field that pull the ship.
#pragma once
#include "flight/Forces.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// A plain attracting mass with an event horizon. Its object carries the tag
/// "Static object" and BlackHole must be its first script component, or the
/// gravity field does not find it.
class BlackHole : public Component, public IMassPoint {
public:
  /// Depth of its Gaussian well.
  float Mass = 1;
  /// Within this distance (strictly) the black hole can capture the ship.
  float EventHorizonRadius = 3;

  template <class F> static void Fields(F& f) {
    f.Add("Mass", &BlackHole::Mass);
    f.Add("EventHorizonRadius", &BlackHole::EventHorizonRadius);
  }

  /// x and y of its object's world position, read afresh at every use.
  Vector2 Position() const { return Vector2(transform().position()); }
  Vector2 GetPosition() const override { return Position(); }
  float GetMass() const override { return Mass; }
};

}  // namespace wf
