/*
 * Builds convex outlines, cuts them to a box and turns them into triangles. A shape function fills
 * a polygon, ClipToBox may trim it, and FillConvex sends it to the draw list. Outlines run
 * counter-clockwise with y up when a is the lower corner, and the closing edge from last point to
 * first is implied. Clipping and filling both rely on the polygon being convex.
 */
#include "platform/ui/UiGeometry.h"

#include <algorithm>

#include "platform/render/Renderers.h"

namespace wf::ui {

namespace {
// Eight steps give nine points per corner, so a rounded rectangle has 36.
constexpr int kCornerSegments = 8;
constexpr int kEllipseSegments = 48;
}  // namespace

void RectPolygon(Vector2 a, Vector2 b, Polygon& out) {
  out.clear();
  out.push_back({a.x, a.y});
  out.push_back({b.x, a.y});
  out.push_back({b.x, b.y});
  out.push_back({a.x, b.y});
}

void RoundedRectPolygon(Vector2 a, Vector2 b, float radius, Polygon& out) {
  // Expects b to be no smaller than a on either axis, or the upper limit turns negative. A 100 by
  // 20 box with radius 15 gets 10.
  float r = std::clamp(radius, 0.0f, std::min(b.x - a.x, b.y - a.y) / 2);
  if (r <= 0) return RectPolygon(a, b, out);
  out.clear();
  // Counter-clockwise from the bottom-right corner's arc.
  const Vector2 centres[4] = {{b.x - r, a.y + r}, {b.x - r, b.y - r}, {a.x + r, b.y - r}, {a.x + r, a.y + r}};
  for (int c = 0; c < 4; ++c) {
    // The arcs start at -90, 0, 90 and 180 degrees, matching the order of the centres. The
    // straight sides come from joining the end of one arc to the start of the next.
    float start = -90.0f + 90.0f * static_cast<float>(c);
    for (int i = 0; i <= kCornerSegments; ++i) {
      float ang = (start + 90.0f * static_cast<float>(i) / kCornerSegments) * kDeg2Rad;
      out.push_back({centres[c].x + r * std::cos(ang), centres[c].y + r * std::sin(ang)});
    }
  }
}

void EllipsePolygon(Vector2 a, Vector2 b, Polygon& out) {
  Vector2 c = (a + b) * 0.5f, h = (b - a) * 0.5f;
  out.clear();
  // Stops before the full turn, which would repeat the first point.
  for (int i = 0; i < kEllipseSegments; ++i) {
    float ang = 2 * kPi * static_cast<float>(i) / kEllipseSegments;
    out.push_back({c.x + h.x * std::cos(ang), c.y + h.y * std::sin(ang)});
  }
}

void RingPolygons(Vector2 a, Vector2 b, float width, std::vector<Polygon>& out) {
  Vector2 c = (a + b) * 0.5f, outer = (b - a) * 0.5f;
  // Limits the width so that the inner ellipse cannot turn inside out. A 100 by 60 box with width
  // 10 has half-sizes 50 by 30 outside and 40 by 20 inside.
  float w = std::clamp(width, 0.0f, std::min(outer.x, outer.y));
  Vector2 inner(outer.x - w, outer.y - w);
  out.resize(kEllipseSegments);
  for (int i = 0; i < kEllipseSegments; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / kEllipseSegments;
    // Computed just as the next piece computes its a0, so neighbours share their edge without a
    // gap.
    float a1 = 2 * kPi * static_cast<float>(i + 1) / kEllipseSegments;
    Vector2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
    Polygon& piece = out[static_cast<size_t>(i)];
    piece.clear();
    piece.push_back({c.x + outer.x * d0.x, c.y + outer.y * d0.y});
    piece.push_back({c.x + outer.x * d1.x, c.y + outer.y * d1.y});
    piece.push_back({c.x + inner.x * d1.x, c.y + inner.y * d1.y});
    piece.push_back({c.x + inner.x * d0.x, c.y + inner.y * d0.y});
  }
}

void ClipToBox(Polygon& cur, Vector2 min, Vector2 max) {
  thread_local Polygon next;
  // One pass per box edge: keep the inside, cut the crossing edges.
  auto pass = [&](auto inside, auto cross) {
    next.clear();
    for (size_t i = 0; i < cur.size(); ++i) {
      Vector2 p = cur[i], q = cur[(i + 1) % cur.size()];
      bool pin = inside(p), qin = inside(q);
      if (pin) next.push_back(p);
      // Added after p, which keeps the points in order around the outline.
      if (pin != qin) next.push_back(cross(p, q));
    }
    cur.swap(next);
  };
  auto atX = [](float x) {
    // Called only when p and q lie on different sides of the edge, so the divisor is not zero.
    // Cutting (0,0)-(20,8) at x = 10 gives (10,4).
    return [x](Vector2 p, Vector2 q) { return Vector2(x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)); };
  };
  auto atY = [](float y) {
    return [y](Vector2 p, Vector2 q) { return Vector2(p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y); };
  };
  pass([&](Vector2 p) { return p.x >= min.x; }, atX(min.x));
  if (!cur.empty()) pass([&](Vector2 p) { return p.x <= max.x; }, atX(max.x));
  if (!cur.empty()) pass([&](Vector2 p) { return p.y >= min.y; }, atY(min.y));
  if (!cur.empty()) pass([&](Vector2 p) { return p.y <= max.y; }, atY(max.y));
}

void FillConvex(DrawList& list, const Polygon& poly, Color colour) {
  auto vert = [&](Vector2 p) {
    DrawList::Vertex v{};
    v.p = p;
    v.c = colour;
    return v;
  };
  const size_t n = poly.size();
  if (n <= 4) {
    // Written as i + 1 < n so that an empty polygon cannot underflow; fewer than three points draw
    // nothing.
    for (size_t i = 1; i + 1 < n; ++i) list.Triangle(vert(poly[0]), vert(poly[i]), vert(poly[i + 1]));
    return;
  }
  // The same union as a fan, but zigzagging from one end of the polygon's
  // longer extent to the other: slabs across it instead of long thin
  // triangles from one corner, so each triangle's bounding box stays closer
  // to the triangle (what a software rasteriser scans).
  Vector2 lo = poly[0], hi = poly[0];
  for (const Vector2& p : poly) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  const bool wide = hi.x - lo.x >= hi.y - lo.y;
  size_t start = 0;
  for (size_t i = 1; i < n; ++i)
    if (wide ? poly[i].x < poly[start].x : poly[i].y < poly[start].y) start = i;
  auto at = [&](size_t k) { return vert(poly[(start + k) % n]); };
  // The two indices close in from both sides of start. Five points give the triangles 0-1-4, 1-4-2
  // and 4-2-3, counted from start: n - 2 in all, with alternating winding.
  size_t front = 1, back = n - 1;
  DrawList::Vertex a = at(0), b = at(front++);
  bool fromBack = true;
  while (front <= back) {
    DrawList::Vertex c = fromBack ? at(back--) : at(front++);
    list.Triangle(a, b, c);
    a = b;
    b = c;
    fromBack = !fromBack;
  }
}

}  // namespace wf::ui
