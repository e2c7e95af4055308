// Carries its object round a circle: around a fixed point of the level, or
// around another object wherever that object is (a moon round a moving black
// hole, a mine round a star). Anything can orbit: black holes (their pull is
// read where they are at every physics step), pickups, hazards, decoration.
//
// The position is a function of the game time since the level started, so the
// slingshot's slowed time slows orbits with everything else and a replayed run
// meets every orbiting thing at the same place:
//   angle(t) = phase ± angularSpeed × t     (degrees; + anticlockwise)
//   position = centre + radius × (cos angle, sin angle)
// The move is made every physics step, before the step's forces and contacts.
#pragma once
#include "platform/core/Object.h"

namespace wf {

class OrbitMover : public Component {
public:
  /// The centre when `around` is not set (world units).
  Vector2 center;
  /// An object to circle instead of a fixed point; its live position is the
  /// centre. If it goes away the orbit keeps the centre it last had.
  Ref<GameObject> around;
  /// Distance from the centre, world units.
  float radius = 3;
  /// Degrees per second of game time.
  float angularSpeed = 30;
  /// Turn clockwise instead of anticlockwise.
  bool clockwise = false;
  /// Angle at the start of the level, degrees from the centre's right (+x).
  float phase = 0;

  template <class F> static void Fields(F& f) {
    f.Add("center", &OrbitMover::center);
    f.Add("around", &OrbitMover::around);
    f.Add("radius", &OrbitMover::radius);
    f.Add("angularSpeed", &OrbitMover::angularSpeed);
    f.Add("clockwise", &OrbitMover::clockwise);
    f.Add("phase", &OrbitMover::phase);
  }

  /// Places the object at its start angle.
  void Start() override;
  /// Advances the orbit by one step of game time and moves the object there.
  void FixedUpdate() override;

  /// Where the orbit puts its object after `seconds` of game time around `centre`.
  Vector2 PositionAt(double seconds, Vector2 centre) const;
  /// Game time the orbit has run, seconds.
  double elapsed() const { return elapsed_; }

private:
  Vector2 Centre();
  void MoveTo(Vector2 p);
  double elapsed_ = 0;
  Vector2 lastCentre_;
  bool haveCentre_ = false;
};

}  // namespace wf
