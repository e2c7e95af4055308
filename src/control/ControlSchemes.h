// What the ship's engine and the slingshot need from the other control schemes
// and from the intro popup. The swipe control, the guiding control and the intro
// popup implement these when they exist; the engine and the slingshot find them
// by these types in the scene, so a scene without them simply has none.
#pragma once
#include <deque>

#include "platform/core/Math.h"

namespace wf {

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

/// The intro tutorial's popup. While its scene object is active the slingshot
/// and its drag line ignore the pointer.
class IIntroPopup {
public:
  virtual ~IIntroPopup() = default;
};

}  // namespace wf
