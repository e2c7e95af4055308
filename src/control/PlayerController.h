// The direct controller: the slingshot's press, drag and release, without the
// engine or fuel. The release stops the ship dead and pushes its rigid body at
// once with an impulse proportional to the pull. A pointer and a two-point line
// show the pull while the pointer is down, and game time runs slowed meanwhile.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class LineRenderer;
class Rigidbody2D;

class PlayerController : public Component {
public:
  /// false: the push points from the finger back to the press point; true:
  /// along the drag.
  bool inverse = false;
  /// Impulse per world unit of pull (mass × units/s).
  float forceAmount = 3;
  /// Game time scale while the pointer is held.
  float timeScale = 0.25f;
  /// Greatest pull length, world units.
  float powerLineLimit = 3;
  /// Arrow at the end of the pull line; hidden between pulls.
  Ref<GameObject> pointer;

  template <class F> static void Fields(F& f) {
    f.Add("inverse", &PlayerController::inverse);
    f.Add("forceAmount", &PlayerController::forceAmount);
    f.Add("timeScale", &PlayerController::timeScale);
    f.Add("powerLineLimit", &PlayerController::powerLineLimit);
    f.Add("pointer", &PlayerController::pointer);
  }

  /// Finds the line strip on this object and the rigid body on this object or
  /// its nearest ancestor (the control may sit on a child of the ship).
  void Awake() override;
  /// Hides the pointer.
  void Start() override;
  /// Press, pose, release, in that order.
  void Update() override;
  /// A pull cut short by disabling or destroying the controller gives time
  /// back its normal pace.
  void OnDisable() override;
  void OnDestroy() override;

  /// Pull length of the latest held frame after the cap, world units.
  float distance() const { return distance_; }
  /// Push direction of the latest held frame (unit vector, or zero for a tap).
  Vector2 direction() const { return direction_; }
  bool pulling() const { return pulling_; }
  LineRenderer* line() const;

private:
  void EndPull();

  Ref<LineRenderer> line_;
  Ref<Rigidbody2D> body_;
  Vector2 fingerStartposition_;    // world units
  Vector2 currentFingerPosition_;  // world units
  Vector2 direction_;
  float distance_ = 0;
  bool pulling_ = false;
};

}  // namespace wf
