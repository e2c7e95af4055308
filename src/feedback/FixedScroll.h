// One of the two camera followers of a level (the other is PlayerFollower; a
// scene uses one or the other): moves the main camera itself toward the ship,
// critically damped, in Update.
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
  Ref<GameObject> camera_;
  Ref<Spaceship> spaceship_;
};

}  // namespace wf
