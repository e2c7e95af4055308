// What the ship's engine needs from the control schemes. The slingshot, the
// swipe control and the guiding control implement these; the engine finds them
// by these types in the scene before the first frame, so a scene without one
// simply has none. They live here, with the engine that uses them: the
// controls sit above the flight in the game's stack.
#pragma once
#include <deque>

#include "platform/core/Math.h"

namespace wf {

/// The slingshot's kicks: a first-in-first-out queue of 2D kicks in force
/// units, filled every frame and drained by the engine in the physics step.
class ISlingshotForceProcessor {
public:
  virtual ~ISlingshotForceProcessor() = default;
  /// The slingshot's `Kicks` queue; the engine takes kicks out from the front.
  virtual std::deque<Vector2>& KickQueue() = 0;
};

/// A control scheme that queues kicks for the engine (the swipe control): a
/// first-in-first-out queue of 2D kicks in force units, filled every frame and
/// drained by the engine in the physics step.
class ISwipeForceProcessor {
public:
  virtual ~ISwipeForceProcessor() = default;
  /// The processor's `Kicks` queue; the engine takes kicks out from the front.
  virtual std::deque<Vector2>& KickQueue() = 0;
};

/// A control scheme that pulls the ship continuously while the player guides it.
class IGuidingForceProcessor {
public:
  virtual ~IGuidingForceProcessor() = default;
  /// The `isGuiding` flag: a guiding pull is under way.
  virtual bool IsGuiding() const = 0;
  /// The pull for a body at `referencePoint` (world units), force units; the
  /// engine pays for it every physics step while guiding lasts.
  virtual Vector2 GetGuidingForce(Vector2 referencePoint) = 0;
};

}  // namespace wf
