#include "platform/render/Renderers.h"

#include <array>
#include <cmath>
#include <map>

namespace wf {

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// The points (cos a, sin a) for a = 2 pi i / segments, i = 0..segments. Round
// shapes are drawn every frame with a handful of segment counts, and a star
// field has thousands of them: the trigonometry is done once per count, and
// the counts shapes use (up to 128) are found by index, not by a search.
const std::vector<Vector2>& UnitCircle(int segments) {
  auto make = [](std::vector<Vector2>& points, int n) {
    points.resize(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
      points[static_cast<size_t>(i)] = i == 0 || i == n ? Vector2(1, 0) : Vector2(std::cos(a), std::sin(a));
    }
  };
  constexpr int kIndexed = 128;
  thread_local std::array<std::vector<Vector2>, kIndexed + 1> indexed;
  if (segments >= 0 && segments <= kIndexed) {
    std::vector<Vector2>& points = indexed[static_cast<size_t>(segments)];
    if (points.empty()) make(points, segments);
    return points;
  }
  thread_local std::map<int, std::vector<Vector2>> others;
  auto [it, made] = others.try_emplace(segments);
  if (made) make(it->second, segments);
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
  if (segments <= 0) return;
  Vector2 po = to({outer.x, 0}), pi = to({inner.x, 0});
  const std::vector<Vector2>& unit = UnitCircle(segments);
  DrawList::Vertex* v = list.Plain(static_cast<size_t>(segments) * 6);
  for (int i = 1; i <= segments; ++i, v += 6) {
    Vector2 u = unit[static_cast<size_t>(i)];
    Vector2 no = to({outer.x * u.x, outer.y * u.y}), ni = to({inner.x * u.x, inner.y * u.y});
    // The quad pi po no ni as two triangles.
    v[0] = {pi, cIn}, v[1] = {po, cOut}, v[2] = {no, cOut};
    v[3] = {pi, cIn}, v[4] = {no, cOut}, v[5] = {ni, cIn};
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

DrawList::Vertex* DrawList::Plain(size_t n) {
  static const TextureKey kNone;
  // Plain triangles come by the thousand: look at the kind alone first.
  auto& v = used_ > 0 && Last().texture.kind == TextureKey::Kind::None ? Last().verts : Open(kNone);
  const size_t at = v.size();
  v.resize(at + n);
  return v.data() + at;
}

void DrawList::Triangle(Vertex a, Vertex b, Vertex c) {
  Vertex* v = Plain(3);
  v[0] = a, v[1] = b, v[2] = c;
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

bool DrawList::CopySince(Mark since, TextureKey& texture, std::vector<Vertex>& verts) const {
  verts.clear();
  texture = {};
  if (used_ == 0) return true;
  size_t from = 0;
  if (used_ - 1 == since.batch) from = since.vert;
  else if (used_ - 1 != since.batch + 1 || batches_[since.batch].verts.size() != since.vert) return false;
  const Batch& b = batches_[used_ - 1];
  texture = b.texture;
  verts.assign(b.verts.begin() + static_cast<std::ptrdiff_t>(from), b.verts.end());
  return true;
}

void DrawList::Append(const TextureKey& texture, const Vertex* v, size_t n) {
  if (n == 0) return;
  static const TextureKey kNone;
  auto& verts = texture.kind == TextureKey::Kind::None && used_ > 0 && Last().texture.kind == TextureKey::Kind::None
                    ? Last().verts
                    : Open(texture.kind == TextureKey::Kind::None ? kNone : texture);
  verts.insert(verts.end(), v, v + n);
}

void DrawList::Circle(Vector2 centre, Vector2 radii, float rotationDeg, Color colour, int segments) {
  if (segments < 3) return;
  const float r = rotationDeg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  auto at = [&](Vector2 u) {
    Vector2 v(radii.x * u.x, radii.y * u.y);
    return centre + Vector2(v.x * c - v.y * s, v.x * s + v.y * c);
  };
  const std::vector<Vector2>& unit = UnitCircle(segments);
  Vertex* v = Plain(static_cast<size_t>(segments) * 3);
  Vector2 prev = at(unit[0]);
  for (int i = 1; i <= segments; ++i, v += 3) {
    Vector2 p = at(unit[static_cast<size_t>(i)]);
    v[0] = {centre, colour}, v[1] = {prev, colour}, v[2] = {p, colour};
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

// A renderer's last drawing and what it was drawn from: every input of its
// Draw, as numbers (and the image's name), so an unchanged renderer (a planet,
// a guide path) hands the list the same vertices without working them out.
struct Drawn {
  bool valid = false;
  std::vector<float> key;
  TextureKey texture;
  std::vector<DrawList::Vertex> verts;
};

DrawnHolder::DrawnHolder() = default;
DrawnHolder::DrawnHolder(const DrawnHolder&) {}
DrawnHolder& DrawnHolder::operator=(const DrawnHolder&) {
  // A renderer given another's settings draws afresh, into the storage it has.
  if (drawn_) drawn_->valid = false;
  return *this;
}
DrawnHolder::~DrawnHolder() = default;

bool DrawnHolder::Reuse(DrawList& list, const std::vector<float>& key) const {
  if (!drawn_ || !drawn_->valid || drawn_->key != key) return false;
  list.Append(drawn_->texture, drawn_->verts.data(), drawn_->verts.size());
  return true;
}

void DrawnHolder::Keep(const DrawList& list, size_t batch, size_t vert, const std::vector<float>& key) const {
  if (!drawn_) drawn_ = std::make_unique<Drawn>();
  drawn_->valid = list.CopySince({batch, vert}, drawn_->texture, drawn_->verts);
  drawn_->key.assign(key.begin(), key.end());
}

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
  {
    // Wholly outside the view (with a pixel or two to spare): none of its
    // triangles would reach the screen.
    Vector2 min, max;
    Extent(to, min, max);
    const float margin = 2 / std::max(list.pixelsPerUnit, 1e-6f);
    if (max.x + margin < list.viewMin.x || min.x - margin > list.viewMax.x || max.y + margin < list.viewMin.y ||
        min.y - margin > list.viewMax.y)
      return;
  }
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
  if (shape != SpriteShape::Rectangle && shape != SpriteShape::Glow) {
    // Round shapes and outlines take many vertices: kept while nothing they
    // are made of changes.
    thread_local std::vector<float> key;
    key.clear();
    render_detail::Put(key, to.origin);
    render_detail::Put(key, to.scale);
    key.insert(key.end(), {to.cos, to.sin, size.x, size.y, ringWidth, cornerRadius, static_cast<float>(segs),
                           static_cast<float>(shape), sx, sy});
    render_detail::Put(key, color);
    if (shape == SpriteShape::Polygon)
      for (Vector2 p : points) render_detail::Put(key, p);
    render_detail::DrawKept(list, drawn_, key, [&] { DrawShape(list, to, half, sx, sy, segs); });
    return;
  }
  DrawShape(list, to, half, sx, sy, segs);
}

void SpriteRenderer::DrawShape(DrawList& list, const render_detail::LocalToWorld& to, Vector2 half, float sx, float sy,
                               int segs) const {
  switch (shape) {
    case SpriteShape::Rectangle:
      list.Quad({to({-half.x, -half.y}), color}, {to({half.x, -half.y}), color}, {to({half.x, half.y}), color},
                {to({-half.x, half.y}), color});
      break;
    case SpriteShape::Circle: {
      const std::vector<Vector2>& unit = UnitCircle(segs);
      Vector2 prev = to({half.x, 0}), centre = to({0, 0});
      DrawList::Vertex* v = list.Plain(static_cast<size_t>(segs) * 3);
      for (int i = 1; i <= segs; ++i, v += 3) {
        const Vector2 u = unit[static_cast<size_t>(i)];
        Vector2 p = to({half.x * u.x, half.y * u.y});
        v[0] = {centre, color}, v[1] = {prev, color}, v[2] = {p, color};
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
  Extent(render_detail::LocalFrame(transform(), {}), min, max);
}

void SpriteRenderer::Extent(const render_detail::LocalToWorld& to, Vector2& min, Vector2& max) const {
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
  if (useWorldSpace) {
    // Wholly outside the view: a mitred corner reaches at most three half
    // widths out from its point (and a pixel or two to spare).
    Vector2 min(render_detail::kEmptyMin, render_detail::kEmptyMin), max = -min;
    for (const Vector3& p : points) render_detail::Grow(min, max, Vector2(p) + offset);
    const float margin =
        1.5f * std::max(std::fabs(startWidth), std::fabs(endWidth)) + 2 / std::max(list.pixelsPerUnit, 1e-6f);
    if (max.x + margin < list.viewMin.x || min.x - margin > list.viewMax.x || max.y + margin < list.viewMin.y ||
        min.y - margin > list.viewMax.y)
      return;
  }
  // A strip is kept while its points, widths, colours and place do not change
  // (a guide path stays the same for a whole level).
  thread_local std::vector<float> key;
  key.clear();
  render_detail::Put(key, offset);
  key.insert(key.end(), {startWidth, endWidth, useWorldSpace ? 1.0f : 0.0f, loop ? 1.0f : 0.0f});
  render_detail::Put(key, startColor);
  render_detail::Put(key, endColor);
  render_detail::Put(key, color);
  if (!useWorldSpace) {
    // Where the object's frame takes the axes (it maps points affinely).
    const Transform& t = transform();
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)})
      render_detail::Put(key, Vector2(t.TransformPoint(p)));
  }
  for (const Vector3& p : points) key.insert(key.end(), {p.x, p.y});
  render_detail::DrawKept(list, drawn_, key, [&] { DrawStrip(list, offset); });
}

void LineRenderer::DrawStrip(DrawList& list, Vector2 offset) const {
  size_t n = points.size();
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
