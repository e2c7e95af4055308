#include "platform/render/Renderers.h"

#include <cmath>
#include <map>

namespace wf {

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// The points (cos a, sin a) for a = 2 pi i / segments, i = 0..segments. Round
// shapes are drawn every frame with a handful of segment counts, and a star
// field has thousands of them: the trigonometry is done once per count.
const std::vector<Vector2>& UnitCircle(int segments) {
  static std::map<int, std::vector<Vector2>> cache;
  auto [it, made] = cache.try_emplace(segments);
  if (made) {
    it->second.resize(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      it->second[static_cast<size_t>(i)] = i == 0 || i == segments ? Vector2(1, 0) : Vector2(std::cos(a), std::sin(a));
    }
  }
  return it->second;
}

// Outline of a rounded rectangle centred on the origin, counter-clockwise,
// written into `out`.
void RoundedOutline(Vector2 half, float radius, std::vector<Vector2>& out) {
  radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  out.clear();
  if (radius <= 0) {
    for (Vector2 corner :
         {Vector2(-half.x, -half.y), Vector2(half.x, -half.y), Vector2(half.x, half.y), Vector2(-half.x, half.y)})
      out.push_back(corner);
    return;
  }
  const int per = 8;  // segments per quarter circle
  const Vector2 centres[4] = {{half.x - radius, -half.y + radius},
                              {half.x - radius, half.y - radius},
                              {-half.x + radius, half.y - radius},
                              {-half.x + radius, -half.y + radius}};
  for (int q = 0; q < 4; ++q) {
    float start = -90.0f + 90.0f * static_cast<float>(q);
    for (int i = 0; i <= per; ++i) {
      float a = (start + 90.0f * static_cast<float>(i) / per) * kDeg2Rad;
      out.push_back(centres[q] + Vector2(std::cos(a), std::sin(a)) * radius);
    }
  }
}

// Ear clipping: triangles (as index triples, into `out`) covering a simple polygon.
void Triangulate(const std::vector<Vector2>& poly, std::vector<int>& out) {
  int n = static_cast<int>(poly.size());
  out.clear();
  if (n < 3) return;
  float area = 0;
  for (int i = 0; i < n; ++i) area += Cross(poly[static_cast<size_t>(i)], poly[static_cast<size_t>((i + 1) % n)]);
  thread_local std::vector<int> idx;
  idx.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = area >= 0 ? i : n - 1 - i;  // counter-clockwise
  auto P = [&](int i) { return poly[static_cast<size_t>(i)]; };
  auto inside = [](Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
  };
  int guard = n * n + 8;
  while (idx.size() > 3 && guard-- > 0) {
    bool clipped = false;
    size_t m = idx.size();
    for (size_t i = 0; i < m; ++i) {
      int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
      if (Cross(P(b) - P(a), P(c) - P(b)) <= 0) continue;  // reflex or flat corner
      bool ear = true;
      for (int k : idx)
        if (k != a && k != b && k != c && inside(P(k), P(a), P(b), P(c))) {
          ear = false;
          break;
        }
      if (!ear) continue;
      out.insert(out.end(), {a, b, c});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // a crossing outline: fan the rest rather than loop
  }
  for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
}

// A filled outline (convex, or any simple one when `concave`) mapped by `to`.
void FillOutline(DrawList& list, const std::vector<Vector2>& local, const render_detail::LocalToWorld& to, Color c,
                 bool concave) {
  if (local.size() < 3) return;
  if (!concave) {
    Vector2 centre = to({0, 0});
    for (size_t i = 0; i < local.size(); ++i)
      list.Triangle({centre, c}, {to(local[i]), c}, {to(local[(i + 1) % local.size()]), c});
    return;
  }
  thread_local std::vector<int> tris;
  Triangulate(local, tris);
  for (size_t i = 0; i + 2 < tris.size(); i += 3)
    list.Triangle({to(local[static_cast<size_t>(tris[i])]), c}, {to(local[static_cast<size_t>(tris[i + 1])]), c},
                  {to(local[static_cast<size_t>(tris[i + 2])]), c});
}

// An elliptic band between inner and outer radii (local units), mapped by `to`.
void Band(DrawList& list, Vector2 outer, Vector2 inner, const render_detail::LocalToWorld& to, Color cOut, Color cIn,
          int segments) {
  Vector2 po = to({outer.x, 0}), pi = to({inner.x, 0});
  const std::vector<Vector2>& unit = UnitCircle(segments);
  for (int i = 1; i <= segments; ++i) {
    Vector2 u = unit[static_cast<size_t>(i)];
    Vector2 no = to({outer.x * u.x, outer.y * u.y}), ni = to({inner.x * u.x, inner.y * u.y});
    list.Quad({pi, cIn}, {po, cOut}, {no, cOut}, {ni, cIn});
    po = no;
    pi = ni;
  }
}

// A glow over an ellipse of `radii`: full colour at the centre, falling off with
// the square of the distance so the rim melts into what lies behind. One quad
// of the glow image, not rings of triangles: a glow as large as the screen
// costs a plain image copy. A round glow keeps its quad square to the screen
// however its object turns (it looks the same), which renderers copy fastest.
void GlowShape(DrawList& list, Vector2 radii, const render_detail::LocalToWorld& to, Color c, int) {
  const float rx = radii.x * to.scale.x, ry = radii.y * to.scale.y;
  if (std::fabs(std::fabs(rx) - std::fabs(ry)) <= 1e-4f * std::max(std::fabs(rx), std::fabs(ry))) {
    const Vector2 centre = to({0, 0});
    const float r = std::fabs(rx);
    list.GlowQuad(centre + Vector2(-r, -r), centre + Vector2(r, -r), centre + Vector2(r, r), centre + Vector2(-r, r),
                  c);
    return;
  }
  list.GlowQuad(to({-radii.x, -radii.y}), to({radii.x, -radii.y}), to({radii.x, radii.y}), to({-radii.x, radii.y}), c);
}

int SegmentsFor(float radiusPixels) {
  // Enough segments that the flat edges stray less than about a third of a
  // pixel from the true circle: n = pi / acos(1 - 0.3 / r), about pi * sqrt(r / 0.6).
  float n = kPi * std::sqrt(std::max(radiusPixels, 0.0f) / 0.6f);
  return std::clamp(static_cast<int>(std::ceil(n)), 12, 128);
}

}  // namespace

// ---- DrawList -------------------------------------------------------------------

std::vector<DrawList::Vertex>& DrawList::Open(const TextureKey& texture) {
  if (used_ == 0 || !(Last().texture == texture)) {
    if (used_ == batches_.size()) batches_.emplace_back();
    batches_[used_].texture = texture;
    batches_[used_].verts.clear();
    ++used_;
  }
  return Last().verts;
}

void DrawList::Triangle(Vertex a, Vertex b, Vertex c) {
  static const TextureKey kNone;
  // Plain triangles come by the thousand: look at the kind alone first.
  auto& v = used_ > 0 && Last().texture.kind == TextureKey::Kind::None ? Last().verts : Open(kNone);
  v.push_back(a);
  v.push_back(b);
  v.push_back(c);
}

void DrawList::TexturedQuad(const TextureKey& texture, Vertex bl, Vertex br, Vertex tr, Vertex tl) {
  auto& v = Open(texture);
  v.insert(v.end(), {bl, br, tr, bl, tr, tl});
}

size_t DrawList::vertexCount() const {
  size_t n = 0;
  for (size_t i = 0; i < used_; ++i) n += batches_[i].verts.size();
  return n;
}

DrawList::Mark DrawList::mark() const {
  if (used_ == 0) return {};
  return {used_ - 1, batches_[used_ - 1].verts.size()};
}

void DrawList::TransformSince(Mark since, const std::function<Vector2(Vector2)>& f) {
  for (size_t b = since.batch; b < used_; ++b)
    for (size_t i = b == since.batch ? since.vert : 0; i < batches_[b].verts.size(); ++i)
      batches_[b].verts[i].p = f(batches_[b].verts[i].p);
}

void DrawList::Circle(Vector2 centre, Vector2 radii, float rotationDeg, Color colour, int segments) {
  if (segments < 3) return;
  const float r = rotationDeg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  auto at = [&](Vector2 u) {
    Vector2 v(radii.x * u.x, radii.y * u.y);
    return centre + Vector2(v.x * c - v.y * s, v.x * s + v.y * c);
  };
  const std::vector<Vector2>& unit = UnitCircle(segments);
  Vector2 prev = at(unit[0]);
  for (int i = 1; i <= segments; ++i) {
    Vector2 p = at(unit[static_cast<size_t>(i)]);
    Triangle({centre, colour}, {prev, colour}, {p, colour});
    prev = p;
  }
}

void DrawList::Ring(Vector2 centre, float radius, float thickness, Color colour, int segments) {
  float inner = std::max(0.0f, radius - thickness);
  render_detail::LocalToWorld to;
  to.origin = centre;
  Band(*this, {radius, radius}, {inner, inner}, to, colour, colour, segments);
}

void DrawList::Glow(Vector2 centre, float radius, Color colour, int segments) {
  render_detail::LocalToWorld to;
  to.origin = centre;
  GlowShape(*this, {radius, radius}, to, colour, segments);
}

void DrawList::GlowQuad(Vector2 bl, Vector2 br, Vector2 tr, Vector2 tl, Color tint) {
  // The raster matches the glow's size on screen in steps of 16 pixels, from
  // 16 to 512; a larger glow is that raster stretched (its gradient is smooth).
  const float pixels = std::max((br - bl).magnitude(), (tl - bl).magnitude()) * pixelsPerUnit;
  const int steps = std::clamp(static_cast<int>(std::lround(pixels / 16.0f)), 1, 32);
  imageKey_.kind = TextureKey::Kind::Glow;
  imageKey_.name.clear();
  imageKey_.pixelSize = steps * 16;
  KeepTurn(bl, br, tl);
  TexturedQuad(imageKey_, {bl, tint, {0, 1}}, {br, tint, {1, 1}}, {tr, tint, {1, 0}}, {tl, tint, {0, 0}});
  imageKey_.pixelSize = 0;
}

void DrawList::RoundedRect(Vector2 min, Vector2 max, float radius, Color colour) {
  render_detail::LocalToWorld to;
  to.origin = (min + max) * 0.5f;
  Vector2 half((max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f);
  if (half.x <= 0 || half.y <= 0) return;
  thread_local std::vector<Vector2> outline;
  RoundedOutline(half, radius, outline);
  FillOutline(*this, outline, to, colour, false);
}

// SDL draws a textured quad whose corners line up with the axes as a plain
// copy of the texture, with no turn: a picture turned by a quarter (an edge
// marker's arrow pointing up) would show unturned. Such a quad is moved off
// the axes by a thousandth of a pixel, which no eye sees.
void DrawList::KeepTurn(Vector2 bl, Vector2 br, Vector2& tl) {
  const bool axisAligned = (bl.x == br.x || bl.y == br.y) && (bl.x == tl.x || bl.y == tl.y);
  const bool upright = bl.y == br.y && bl.x == tl.x && br.x > bl.x;
  if (axisAligned && !upright) tl += Vector2(0.001f, 0.001f);
}

void DrawList::Image(const std::string& texture, Vector2 bl, Vector2 br, Vector2 tr, Vector2 tl, Color tint) {
  // One key kept by the list: its name's storage is reused from image to image.
  imageKey_.kind = TextureKey::Kind::Image;
  imageKey_.name.assign(texture);
  KeepTurn(bl, br, tl);
  TexturedQuad(imageKey_, {bl, tint, {0, 1}}, {br, tint, {1, 1}}, {tr, tint, {1, 0}}, {tl, tint, {0, 0}});
}

// ---- shared helpers -------------------------------------------------------------

namespace render_detail {

LocalToWorld LocalFrame(const Transform& t, Vector2 offset) {
  LocalToWorld m;
  m.origin = Vector2(t.position()) + offset;
  Vector3 s = t.lossyScale();
  m.scale = {s.x, s.y};
  float r = t.rotation() * kDeg2Rad;
  m.cos = std::cos(r);
  m.sin = std::sin(r);
  return m;
}

void Strip(DrawList& list, const std::vector<Vector2>& ptsIn, const std::vector<float>& hwIn,
           const std::vector<Color>& colIn, bool loop) {
  // Points closer than a hair give no direction: merge them into the previous.
  // The buffers live on from strip to strip, so drawing does not allocate.
  thread_local std::vector<Vector2> pts, left, right;
  thread_local std::vector<float> hw;
  thread_local std::vector<Color> col;
  pts.clear();
  hw.clear();
  col.clear();
  for (size_t i = 0; i < ptsIn.size(); ++i) {
    if (!pts.empty() && (ptsIn[i] - pts.back()).sqrMagnitude() < 1e-10f) continue;
    pts.push_back(ptsIn[i]);
    hw.push_back(hwIn[i]);
    col.push_back(colIn[i]);
  }
  if (loop && pts.size() > 2 && (pts.front() - pts.back()).sqrMagnitude() < 1e-10f) {
    pts.pop_back();
    hw.pop_back();
    col.pop_back();
  }
  size_t n = pts.size();
  if (n < 2) return;
  auto dir = [&](size_t a, size_t b) { return (pts[b] - pts[a]).normalized(); };
  // Mitre limit: a corner sharper than about 40 degrees would spike far out, so
  // its offset is capped at this many half widths.
  const float kMiterLimit = 3.0f;
  left.resize(n);
  right.resize(n);
  for (size_t i = 0; i < n; ++i) {
    bool hasPrev = loop || i > 0, hasNext = loop || i + 1 < n;
    Vector2 dIn = hasPrev ? dir((i + n - 1) % n, i) : dir(i, i + 1);
    Vector2 dOut = hasNext ? dir(i, (i + 1) % n) : dIn;
    Vector2 nOut(-dOut.y, dOut.x);
    Vector2 sum = dIn + dOut;
    Vector2 miter = sum.sqrMagnitude() > 1e-8f ? Vector2(-sum.y, sum.x).normalized() : nOut;
    float cosHalf = Vector2::Dot(miter, nOut);
    float len = cosHalf > 1.0f / kMiterLimit ? hw[i] / cosHalf : hw[i] * kMiterLimit;
    left[i] = pts[i] + miter * len;
    right[i] = pts[i] - miter * len;
  }
  size_t segs = loop ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    size_t j = (i + 1) % n;
    list.Quad({left[i], col[i]}, {right[i], col[i]}, {right[j], col[j]}, {left[j], col[j]});
  }
}

}  // namespace render_detail

// ---- SpriteRenderer -------------------------------------------------------------

void SpriteRenderer::Draw(DrawList& list, Vector2 offset) const {
  render_detail::LocalToWorld to = render_detail::LocalFrame(transform(), offset);
  Vector2 half(size.x * 0.5f, size.y * 0.5f);
  float sx = flipX ? -1.0f : 1.0f, sy = flipY ? -1.0f : 1.0f;
  if (!sprite.empty()) {
    // Flipping swaps which image corner lands where.
    auto corner = [&](float x, float y) { return to({x * half.x * sx, y * half.y * sy}); };
    list.Image(sprite, corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), color);
    return;
  }
  float worldRadius = std::max(std::fabs(half.x * to.scale.x), std::fabs(half.y * to.scale.y));
  int segs = SegmentsFor(worldRadius * list.pixelsPerUnit);
  switch (shape) {
    case SpriteShape::Rectangle:
      list.Quad({to({-half.x, -half.y}), color}, {to({half.x, -half.y}), color}, {to({half.x, half.y}), color},
                {to({-half.x, half.y}), color});
      break;
    case SpriteShape::Circle: {
      Vector2 prev = to({half.x, 0}), centre = to({0, 0});
      for (int i = 1; i <= segs; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segs);
        Vector2 p = to({half.x * std::cos(a), half.y * std::sin(a)});
        list.Triangle({centre, color}, {prev, color}, {p, color});
        prev = p;
      }
      break;
    }
    case SpriteShape::Ring: {
      Vector2 inner(std::max(0.0f, half.x - ringWidth), std::max(0.0f, half.y - ringWidth));
      Band(list, half, inner, to, color, color, segs);
      break;
    }
    case SpriteShape::Glow: GlowShape(list, half, to, color, segs); break;
    case SpriteShape::RoundedRect: {
      thread_local std::vector<Vector2> outline;
      RoundedOutline(half, cornerRadius, outline);
      FillOutline(list, outline, to, color, false);
      break;
    }
    case SpriteShape::Polygon: {
      thread_local std::vector<Vector2> local;
      local.assign(points.begin(), points.end());
      for (auto& p : local) p = {p.x * sx, p.y * sy};
      FillOutline(list, local, to, color, true);
      break;
    }
  }
}

void SpriteRenderer::Bounds(Vector2& min, Vector2& max) const {
  render_detail::LocalToWorld to = render_detail::LocalFrame(transform(), {});
  Vector2 half(size.x * 0.5f, size.y * 0.5f);
  min = max = to({0, 0});
  if (sprite.empty() && shape == SpriteShape::Polygon) {
    if (points.empty()) return;
    min = {render_detail::kEmptyMin, render_detail::kEmptyMin};
    max = -min;
    for (Vector2 p : points) render_detail::Grow(min, max, to({flipX ? -p.x : p.x, flipY ? -p.y : p.y}));
    return;
  }
  bool round =
      sprite.empty() && (shape == SpriteShape::Circle || shape == SpriteShape::Ring || shape == SpriteShape::Glow);
  if (round) {
    // Extent of a turned ellipse along each world axis.
    float a = half.x * to.scale.x, b = half.y * to.scale.y;
    float ex = std::sqrt(a * a * to.cos * to.cos + b * b * to.sin * to.sin);
    float ey = std::sqrt(a * a * to.sin * to.sin + b * b * to.cos * to.cos);
    min -= Vector2(ex, ey);
    max += Vector2(ex, ey);
    return;
  }
  // Rectangles, rounded ones and images: the turned corners (a rounded corner
  // lies inside them, so this is a little generous for those).
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f}) render_detail::Grow(min, max, to({x * half.x, y * half.y}));
}

// ---- LineRenderer ---------------------------------------------------------------

void LineRenderer::Draw(DrawList& list, Vector2 offset) const {
  size_t n = points.size();
  if (n < 2) return;
  thread_local std::vector<Vector2> pts;
  thread_local std::vector<float> hw;
  thread_local std::vector<Color> col;
  pts.resize(n);
  hw.resize(n);
  col.resize(n);
  // Width and colour run along the strip by vertex index, as a designer expects.
  for (size_t i = 0; i < n; ++i) {
    pts[i] = Vector2(useWorldSpace ? points[i] : transform().TransformPoint(points[i])) + offset;
    float t = static_cast<float>(i) / static_cast<float>(n - 1);
    hw[i] = Mathf::Lerp(startWidth, endWidth, t) * 0.5f;
    col[i] = Color::Lerp(startColor, endColor, t) * color;
  }
  render_detail::Strip(list, pts, hw, col, loop);
}

void LineRenderer::Bounds(Vector2& min, Vector2& max) const {
  if (points.empty()) {
    min = max = Vector2(transform().position());
    return;
  }
  min = {render_detail::kEmptyMin, render_detail::kEmptyMin};
  max = -min;
  for (Vector3 p3 : points) render_detail::Grow(min, max, Vector2(useWorldSpace ? p3 : transform().TransformPoint(p3)));
  float w = std::max(startWidth, endWidth) * 0.5f;
  min -= Vector2(w, w);
  max += Vector2(w, w);
}

}  // namespace wf
