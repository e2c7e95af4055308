// The flight physics' shared interfaces: what attracts or is attracted, and
// what produces a force for a body.
//
// Every force the game puts on the ship goes through the force driver
// (ForcesController): each physics step it asks the global sources (the gravity
// field) and then the body's own local sources (the ship's engine) for a force,
// and hands each one to the body's ForcePoint by itself.
#pragma once
#include "platform/core/Math.h"

namespace wf {

class ForcePoint;

/// A point that attracts or is attracted: black holes, the ship, and the
/// virtual points the gravity field lays beside the ship along guide paths.
class IMassPoint {
public:
  virtual ~IMassPoint() = default;
  /// The point's world position (x, y), world units: the `Position` member.
  virtual Vector2 GetPosition() const = 0;
  /// The point's strength: the `Mass` member. How it pulls is the gravity
  /// field's force law.
  virtual float GetMass() const = 0;
};

/// A force source that sits on a body's own scene object (the ship's engine).
/// Get() may consume input (queued kicks), so the driver calls it exactly once
/// per physics step.
class IForceSource {
public:
  virtual ~IForceSource() = default;
  /// The force for the body this source sits on, force units, for this step.
  virtual Vector2 Get() = 0;
};

/// A force source that computes a force for any body from its situation in the
/// level (the gravity field).
class IGlobalForceSource {
public:
  virtual ~IGlobalForceSource() = default;
  /// The force acting on `point` in this physics step, force units.
  virtual Vector2 Get(ForcePoint& point) = 0;
};

}  // namespace wf
