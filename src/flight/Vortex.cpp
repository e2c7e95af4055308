#include "flight/Vortex.h"

#include <cmath>

#include "flight/ForcePoint.h"

namespace wf {

float Vortex::Weight(float distance) const {
  if (!(Radius > 0) || !(distance < Radius)) return 0;
  const float t = distance / Radius;
  switch (Falloff) {
    case VortexFalloff::None: return 1;
    case VortexFalloff::Linear: return 1 - t;
    case VortexFalloff::Smooth: return 1 - t * t * (3 - 2 * t);
  }
  return 0;
}

Vector2 Vortex::ForceAt(Vector2 position) const {
  const Vector2 out = position - Centre();
  const float d = out.magnitude();
  const Vector2 r = out.normalized();  // zero at the centre: no direction, no force
  const float w = Weight(d);
  if (w == 0 || r == Vector2()) return {};
  // r turned a quarter left is counter-clockwise round the centre (y up).
  const Vector2 t = Direction == VortexDirection::CounterClockwise ? Vector2(-r.y, r.x) : Vector2(r.y, -r.x);
  return r * (-RadialStrength * w) + t * (TangentialStrength * w);
}

Vector2 Vortex::Get(ForcePoint& point) { return ForceAt(point.Position()); }

}  // namespace wf
