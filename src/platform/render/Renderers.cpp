#include "platform/render/Renderers.h"

#include <cmath>

namespace wf {

namespace {
Vector2 Rot(Vector2 v, float deg) {
  float r = deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void DrawList::Circle(Vector2 centre, Vector2 radii, float rotationDeg, Color colour, int segments) {
  Vector2 prev = centre + Rot({radii.x, 0}, rotationDeg);
  for (int i = 1; i <= segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    Vector2 p = centre + Rot({radii.x * std::cos(a), radii.y * std::sin(a)}, rotationDeg);
    Triangle({centre, colour}, {prev, colour}, {p, colour});
    prev = p;
  }
}

void SpriteRenderer::Draw(DrawList& list, Vector2 offset) const {
  const Transform& t = transform();
  Vector2 c = Vector2(t.position()) + offset;
  Vector3 s = t.lossyScale();
  Vector2 half(size.x * s.x * 0.5f, size.y * s.y * 0.5f);
  float r = t.rotation();
  if (shape == SpriteShape::Circle) {
    list.Circle(c, half, r, color);
    return;
  }
  list.Quad({c + Rot({-half.x, -half.y}, r), color}, {c + Rot({half.x, -half.y}, r), color},
            {c + Rot({half.x, half.y}, r), color}, {c + Rot({-half.x, half.y}, r), color});
}

void SpriteRenderer::Bounds(Vector2& min, Vector2& max) const {
  Vector2 c(transform().position());
  Vector3 s = transform().lossyScale();
  float h = std::max(std::fabs(size.x * s.x), std::fabs(size.y * s.y)) * 0.5f;
  float k = shape == SpriteShape::Circle ? 1.0f : 1.4142136f;  // a turned rectangle reaches its corners
  min = c - Vector2(h, h) * k;
  max = c + Vector2(h, h) * k;
}

void LineRenderer::Draw(DrawList& list, Vector2 offset) const {
  size_t n = points.size();
  if (n < 2) return;
  auto world = [&](size_t i) {
    Vector3 p = points[i % n];
    return Vector2(useWorldSpace ? p : transform().TransformPoint(p)) + offset;
  };
  size_t segs = loop ? n : n - 1;
  // Width and colour run along the strip by vertex index, as a designer expects.
  for (size_t i = 0; i < segs; ++i) {
    Vector2 a = world(i), b = world(i + 1);
    float ta = static_cast<float>(i) / static_cast<float>(segs);
    float tb = static_cast<float>(i + 1) / static_cast<float>(segs);
    Vector2 d = (b - a).normalized();
    if (d.sqrMagnitude() == 0) continue;
    Vector2 nrm(-d.y, d.x);
    float wa = Mathf::Lerp(startWidth, endWidth, ta) * 0.5f, wb = Mathf::Lerp(startWidth, endWidth, tb) * 0.5f;
    Color ca = Color::Lerp(startColor, endColor, ta) * color, cb = Color::Lerp(startColor, endColor, tb) * color;
    list.Quad({a + nrm * wa, ca}, {b + nrm * wb, cb}, {b - nrm * wb, cb}, {a - nrm * wa, ca});
    // A round cap at the joint hides the gaps between turned segments.
    if (i + 1 < segs || loop) list.Circle(b, {wb, wb}, 0, cb, 12);
  }
}

void LineRenderer::Bounds(Vector2& min, Vector2& max) const {
  min = {1e30f, 1e30f};
  max = {-1e30f, -1e30f};
  for (Vector3 p3 : points) {
    Vector2 p(useWorldSpace ? p3 : transform().TransformPoint(p3));
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
  float w = std::max(startWidth, endWidth) * 0.5f;
  min -= Vector2(w, w);
  max += Vector2(w, w);
}

}  // namespace wf

namespace wf {

// Placeholder shapes until the full renderer lands.
void DrawList::Ring(Vector2 centre, float radius, float, Color colour, int segments) {
  Circle(centre, {radius, radius}, 0, colour, segments);
}
void DrawList::Glow(Vector2 centre, float radius, Color colour, int segments) {
  Circle(centre, {radius, radius}, 0, colour, segments);
}
void DrawList::RoundedRect(Vector2 min, Vector2 max, float, Color colour) {
  Quad({min, colour}, {{max.x, min.y}, colour}, {max, colour}, {{min.x, max.y}, colour});
}
void DrawList::Image(const std::string&, Vector2 bl, Vector2 br, Vector2 tr, Vector2 tl, Color tint) {
  Quad({bl, tint}, {br, tint}, {tr, tint}, {tl, tint});
}

}  // namespace wf
