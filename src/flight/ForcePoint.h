// The receiving end of the force framework: a body that forces act on.
#pragma once
#include "flight/Forces.h"
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// On the scene object of a body that receives forces (the ship). Finds its
/// rigid body and mass point before the first frame.
class ForcePoint : public Component {
public:
  /// A force whose squared length is at or below this is not worth applying.
  static constexpr float MIN_FORCE_TO_CONSIDER = 0.001f;

  /// The first mass-point component on this object (for the ship, its
  /// Spaceship); the gravity field measures distances from it. Null when the
  /// object has none.
  IMassPoint* MassPoint = nullptr;

  /// Keeps the body out of the level's fields (black holes, guide paths,
  /// vortices) until one of its own sources gives a force, the engine's first
  /// kick: a ship resting beside an orbit ring waits there for the player
  /// instead of being carried off before it was touched.
  bool stillUntilFirstKick = false;

  template <class F> static void Fields(F& f) { f.Add("stillUntilFirstKick", &ForcePoint::stillUntilFirstKick); }

  /// The rigid body's current position, world units (the object's position
  /// when it has no rigid body).
  Vector2 Position() const;
  /// The rigid body's current velocity, units/s (zero without a rigid body).
  Vector2 Velocity() const;
  /// Adds `force` to the rigid body as a force over the current physics step,
  /// if its squared length is strictly greater than MIN_FORCE_TO_CONSIDER and
  /// both components are finite; otherwise does nothing.
  void ApplyForce(Vector2 force);

  Rigidbody2D* rigidBody() const { return rigidBody_.get(); }

  void Start() override;

private:
  Ref<Rigidbody2D> rigidBody_;
};

}  // namespace wf
