/*
 * Animates and paints the swirl from the live values of the Vortex that Start finds on the same
 * object. Update only advances the shared angle turn_; Draw rebuilds the glows, ring and arms from
 * it each time, and without a Vortex both do nothing.
 */
#include "flight/VortexRenderer.h"

#include <cmath>

#include "flight/Vortex.h"
#include "platform/scene/Runtime.h"

namespace wf {

namespace {
constexpr int kArmPoints = 24;
constexpr float kCoreShare = 0.12f;  // arms start this share of the radius out
}  // namespace

void VortexRenderer::Start() { vortex_ = GetComponent<Vortex>(); }

void VortexRenderer::Update() {
  const Vortex* v = vortex_.get();
  if (!v) return;
  const double sense = v->Direction == VortexDirection::CounterClockwise ? 1.0 : -1.0;
  // fmod keeps the sign and bounds the angle, so the cast to float in Draw stays precise however
  // long the level runs.
  turn_ = std::fmod(turn_ + sense * spin * Time::deltaTime(), 360.0);
}

void VortexRenderer::Draw(DrawList& list, Vector2 offset) const {
  const Vortex* v = vortex_.get();
  if (!v || !(v->Radius > 0)) return;
  const Vector2 c = v->Centre() + offset;
  const float R = v->Radius;
  list.Glow(c, R * 1.05f, rimColor * color, 48);
  list.Ring(c, R, 0.05f, rimColor * Color(1, 1, 1, 2.2f) * color, 64);
  list.Glow(c, R * 0.35f, coreColor * color, 32);

  // An arm trails the flow: going outwards it falls behind the turning sense.
  const float sense = v->Direction == VortexDirection::CounterClockwise ? 1.0f : -1.0f;
  // At least one arm, which also keeps the division by n below valid.
  const int n = std::max(1, arms);
  pts_.resize(kArmPoints);
  halfWidths_.resize(kArmPoints);
  colours_.resize(kArmPoints);
  for (int a = 0; a < n; ++a) {
    const float start = static_cast<float>(turn_) + 360.0f * static_cast<float>(a) / static_cast<float>(n);
    for (int i = 0; i < kArmPoints; ++i) {
      const float s = static_cast<float>(i) / (kArmPoints - 1);
      const float r = R * (kCoreShare + (1 - kCoreShare) * s);
      // With sweep 200 and a counter-clockwise vortex, the rim end lies 200 degrees behind the
      // core end.
      const float angle = (start - sense * sweep * s) * kDeg2Rad;
      const auto k = static_cast<size_t>(i);
      pts_[k] = c + Vector2(std::cos(angle), std::sin(angle)) * r;
      halfWidths_[k] = width * 0.5f * (0.35f + 0.65f * s);
      Color col = armColor * color;
      // Alpha factor: 0.4 at the core, about 0.69 at s = 1/6, then down to 0 at the rim.
      col.a *= (1 - s) * (1 - s) * (0.4f + 0.6f * std::min(1.0f, s * 6));
      colours_[k] = col;
    }
    render_detail::Strip(list, pts_, halfWidths_, colours_, false);
  }
}

void VortexRenderer::Bounds(Vector2& min, Vector2& max) const {
  const Vortex* v = vortex_.get();
  const Vector2 c(transform().position());
  // The 1.05 matches the outer glow in Draw; with nothing to draw, the bounds shrink to a point.
  const float R = v && v->Radius > 0 ? v->Radius * 1.05f : 0;
  min = c - Vector2(R, R);
  max = c + Vector2(R, R);
}

}  // namespace wf
