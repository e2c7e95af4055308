// A virtual camera that follows a target and drives the main camera.
//
// The virtual camera's own object is the camera pose: every LateUpdate (after
// every script and routine of the frame has moved things) it eases its x and y
// toward the target's position plus `offset`, then copies its x and y to the
// main camera's transform, which keeps its own z. With no target, or with the
// target gone, nothing moves.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class FollowCamera : public Component {
public:
  /// The object to follow; set in the scene file or with SetFollow.
  Ref<GameObject> Follow;
  /// World units added to the target's position (x, y).
  Vector2 offset;
  /// Seconds of game time in which the remaining distance shrinks to 1/e, per
  /// axis; 0 snaps to the target at once.
  Vector2 damping{0.3f, 0.3f};
  /// Width and height, world units, of a box around the camera's aim in which
  /// the target moves without the camera following; (0, 0) for none.
  Vector2 deadZone;

  template <class F> static void Fields(F& f) {
    f.Add("Follow", &FollowCamera::Follow);
    f.Add("offset", &FollowCamera::offset);
    f.Add("damping", &FollowCamera::damping);
    f.Add("deadZone", &FollowCamera::deadZone);
  }

  /// Sets the target to `target`'s object (null: stop following). May be called
  /// at any time; the next LateUpdate eases toward it from where the camera is.
  void SetFollow(Transform* target);
  /// The followed transform, or null when there is none or it was destroyed.
  Transform* follow() const;

  /// The pose after one frame of `dt` seconds from `current` toward `target`
  /// (target already offset), by the damping and dead zone above.
  Vector2 Step(Vector2 current, Vector2 target, float dt) const;

  void LateUpdate() override;
};

}  // namespace wf
