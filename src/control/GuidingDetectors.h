// The guiding control's input layer: while the player holds the pointer down,
// a detector publishes every frame where the pointer is in the world and how
// long it has been held, and announces the release. The guiding processor
// listens and pulls the ship towards the guide.
#pragma once
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// One frame of guiding, passed by value.
struct GuidingData {
  /// The pointer's position in the world, world units.
  Vector2 Position;
  /// Milliseconds of the device's wall clock since the press.
  double Duration = 0;
};

class BaseGuidingDetector : public Component {
public:
  /// Raised every frame while the pointer is held; starts with no listeners.
  static MulticastEvent<GuidingData> OnGuiding;
  /// Raised at the release.
  static MulticastEvent<> OnGuidingStopped;

  /// Latest guide position, world units.
  Vector2 guidePosition;
  /// Time of the press (local wall clock).
  DateTime guidingStartTime;
  /// The pointer is held.
  bool isGuiding = false;

  /// Finds the scene's popups (a level's hint card): a press while one is
  /// open does not guide, as it does not pull the slingshot.
  void Awake() override;

protected:
  /// Raises OnGuiding with guidePosition and the time held so far.
  void SendGuidingEvent();
  /// Raises OnGuidingStopped.
  void SendGuidingStoppedEvent();
  static DateTime Now();
  /// Whether a popup is open now.
  bool IsPopupActive() const;

private:
  std::vector<Ref<Component>> popupOwners_;
};

/// Guiding with the mouse (or the primary pointer).
class MouseGuidingDetector : public BaseGuidingDetector {
public:
  /// Depth in front of the camera at which the pointer becomes a world point.
  float zOffset = 10;

  template <class F> static void Fields(F& f) { f.Add("zOffset", &MouseGuidingDetector::zOffset); }

  /// Press, release, then the guide of this frame. A press and a release in
  /// the same frame send no guide at all; a press while a popup is open
  /// starts none.
  void Update() override;
};

}  // namespace wf
