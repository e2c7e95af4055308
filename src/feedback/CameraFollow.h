// The two camera followers of a level; a scene uses one or the other.
//   FixedScroll    moves the main camera itself toward the ship, critically
//                  damped, in Update.
//   PlayerFollower hands the ship to the follow camera on its own object,
//                  which moves the main camera in LateUpdate.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class Spaceship;

class FixedScroll : public Component {
public:
  /// The camera's smoothing velocity, units/s, kept from frame to frame.
  Vector2 velocity;
  /// Seconds the camera takes to catch up with the ship, roughly.
  float smoothTime = 0.3f;

  template <class F> static void Fields(F& f) { f.Add("smoothTime", &FixedScroll::smoothTime); }

  /// Takes the main camera and the ship of the object tagged "Player".
  void Start() override;
  /// Eases the camera's x and y toward the ship; the camera keeps its z.
  void Update() override;

private:
  Ref<GameObject> camera;
  Ref<Spaceship> spaceship;
};

class PlayerFollower : public Component {
public:
  /// Sets the follow camera on its own object to follow the object tagged "Player".
  void Start() override;
};

}  // namespace wf
