// A vortex: a disc of swirling space that pulls the ship towards its centre
// and pushes it around the centre at the same time.
//
// It is a global force source of the force driver, asked after the gravity
// field and before the ship's engine, once per physics step; its force goes
// through ForcePoint::ApplyForce by itself, so the threshold and the
// not-a-number rule apply to it as to every other force.
//
// Force law, for the ship at distance d from the centre (r̂ the unit vector from
// the centre to the ship, t̂ r̂ turned by 90° in the vortex's direction):
//   w = falloff(d / Radius)                    1 at the centre, 0 at the rim
//   F = −r̂ × RadialStrength × w + t̂ × TangentialStrength × w
// and no force at all at d ≥ Radius or at the centre itself (within 0.00001,
// where r̂ has no direction). A negative RadialStrength pushes outwards. The
// ship's mass plays no part (as in the gravity field), so with the ship's mass
// of 1 a strength reads as units/s of speed gained per second.
#pragma once
#include <array>

#include "flight/Forces.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// Which way a vortex turns the ship, seen on screen (y up).
enum class VortexDirection { Clockwise, CounterClockwise };
/// How a vortex's strength fades from its centre to its rim.
enum class VortexFalloff {
  /// Full strength everywhere inside the radius, none beyond it.
  None,
  /// From full at the centre to nothing at the rim, in a straight line.
  Linear,
  /// From full at the centre to nothing at the rim along an S-curve: a wide
  /// strong core and a soft edge.
  Smooth,
};
template <> struct EnumNames<VortexDirection> { static constexpr std::array names{"Clockwise", "CounterClockwise"}; };
template <> struct EnumNames<VortexFalloff> { static constexpr std::array names{"None", "Linear", "Smooth"}; };

/// On a scene object of the level; the object's world position is the centre,
/// read afresh every step (a vortex may be moved).
class Vortex : public Component, public IGlobalForceSource {
public:
  /// Reach of the swirl from the centre, world units.
  float Radius = 4;
  /// Pull towards the centre at full strength, force units (negative: push out).
  float RadialStrength = 2;
  /// Push around the centre at full strength, force units.
  float TangentialStrength = 4;
  VortexDirection Direction = VortexDirection::CounterClockwise;
  VortexFalloff Falloff = VortexFalloff::Linear;

  template <class F> static void Fields(F& f) {
    f.Add("Radius", &Vortex::Radius);
    f.Add("RadialStrength", &Vortex::RadialStrength);
    f.Add("TangentialStrength", &Vortex::TangentialStrength);
    f.Add("Direction", &Vortex::Direction);
    f.Add("Falloff", &Vortex::Falloff);
  }

  /// x and y of the object's world position.
  Vector2 Centre() const { return Vector2(transform().position()); }
  /// The strength factor at `distance` from the centre: 0…1, 0 at and beyond
  /// the radius (and for a radius that is not positive).
  float Weight(float distance) const;
  /// The vortex's force on a body at `position`, force units.
  Vector2 ForceAt(Vector2 position) const;
  /// The force on the force point's body, measured at its position.
  Vector2 Get(ForcePoint& point) override;
};

}  // namespace wf
