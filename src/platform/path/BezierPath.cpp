/*
 * Turns anchors read from scene JSON into an evenly spaced run of vertices. The codec fills each
 * anchor, WorldBezierPoints expands the anchors (or a circle radius) into cubic control points and
 * moves them to world space, and PathVertices::Build measures that curve and resamples it. path()
 * ties these together on its first call and keeps the result, so changes to the fields or the
 * transform after that call do not reach the built path.
 */
#include "platform/path/BezierPath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Fields.h"

namespace wf {

// Starts from a default anchor, so controls left over in `out` cannot survive; the array form
// returns with both controls absent, hence automatic.
bool FieldCodec<BezierAnchor>::Read(const Json& j, BezierAnchor& out, LoadContext& ctx) {
  out = BezierAnchor{};
  if (j.is_array()) return FieldCodec<Vector2>::Read(j, out.position, ctx);
  if (!j.is_object()) return ctx.Fail("expected an anchor [x, y] or {\"anchor\", \"in\", \"out\"}, got " + JsonKind(j));
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "anchor" && it.key() != "in" && it.key() != "out")
      return ctx.Fail("unknown key '" + it.key() + "' in an anchor (expected anchor, in, out)");
  auto anchor = j.find("anchor");
  if (anchor == j.end()) return ctx.Fail("an anchor needs \"anchor\": [x, y]");
  if (!FieldCodec<Vector2>::Read(*anchor, out.position, ctx)) return false;
  // A null control counts as absent. The value is read into a local first, so the optional is set
  // only once the read has succeeded.
  for (auto [key, slot] : {std::pair{"in", &out.in}, std::pair{"out", &out.out}}) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) continue;
    Vector2 v;
    if (!FieldCodec<Vector2>::Read(*it, v, ctx)) return false;
    *slot = v;
  }
  return true;
}

// The clamp needs at least one vertex, which each return path of Build provides.
Vector3 PathVertices::GetPoint(int i) const {
  i = std::clamp(i, 0, NumPoints() - 1);
  Vector2 p = points_[static_cast<size_t>(i)];
  return {p.x, p.y, z_};
}

namespace {

Vector2 Cubic(Vector2 a, Vector2 c1, Vector2 c2, Vector2 b, float t) {
  float u = 1 - t;
  return a * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + b * (t * t * t);
}

}  // namespace

PathVertices PathVertices::Build(const std::vector<Vector2>& bezier, bool closed, float spacing, float accuracy,
                                 float z) {
  PathVertices out;
  out.z_ = z;
  out.closed_ = closed;
  // Four open points give (4+2)/3 = 2 anchors and 1 segment; twelve closed points give 4 anchors
  // and 4 segments, the last one running back to point 0.
  const size_t anchors = closed ? bezier.size() / 3 : (bezier.size() + 2) / 3;
  const size_t segments = closed ? anchors : (anchors > 0 ? anchors - 1 : 0);
  if (bezier.empty()) {
    out.points_.push_back(Vector2());
    return out;
  }
  if (segments == 0 || (closed && anchors < 2)) {
    out.points_.push_back(bezier[0]);
    return out;
  }

  // Measure: a fine polyline through the curve with its running length. A
  // path too long for its spacing is measured and sampled more coarsely, so
  // that no path holds more than kMaxVertices points.
  float step = spacing / accuracy;
  // The control polygon is never shorter than its curve, so this sum bounds the length before any
  // sampling is done.
  double hullSum = 0;
  for (size_t s = 0; s < segments; ++s) {
    Vector2 a = bezier[3 * s], c1 = bezier[3 * s + 1], c2 = bezier[3 * s + 2];
    Vector2 b = bezier[(3 * s + 3) % bezier.size()];
    hullSum += static_cast<double>(Vector2::Distance(a, c1)) + Vector2::Distance(c1, c2) + Vector2::Distance(c2, b);
  }
  // Written as !(step > 0) so that NaN is caught along with zero and negative steps.
  if (!std::isfinite(hullSum) || !std::isfinite(step) || !(step > 0)) {
    out.points_.push_back(bezier[0]);
    return out;
  }
  // With a hull of 20000, spacing 0.1 and accuracy 10, step 0.01 would need 2,000,000 samples;
  // step becomes 0.2 and spacing 2, which keeps their ratio.
  if (hullSum / step > kMaxVertices) {
    step = static_cast<float>(hullSum / kMaxVertices);
    spacing = step * accuracy;
  }
  std::vector<Vector2> line{bezier[0]};
  std::vector<float> run{0};
  for (size_t s = 0; s < segments; ++s) {
    Vector2 a = bezier[3 * s], c1 = bezier[3 * s + 1], c2 = bezier[3 * s + 2];
    Vector2 b = bezier[(3 * s + 3) % bezier.size()];
    float hull = Vector2::Distance(a, c1) + Vector2::Distance(c1, c2) + Vector2::Distance(c2, b);
    // The cap at 1e9 comes before the cast because converting a float too large for int is
    // undefined. A segment of zero length still gets one division.
    int divisions = std::clamp(static_cast<int>(std::min(std::ceil(hull / step), 1e9f)), 1, kMaxVertices);
    // Starts at 1 because the segment's first point is already in the line, as the end of the one
    // before.
    for (int k = 1; k <= divisions; ++k) {
      Vector2 p = Cubic(a, c1, c2, b, static_cast<float>(k) / static_cast<float>(divisions));
      run.push_back(run.back() + Vector2::Distance(line.back(), p));
      line.push_back(p);
    }
  }
  out.length_ = run.back();
  if (out.length_ <= 0) {
    out.points_.push_back(bezier[0]);
    return out;
  }

  // Resample at equal arc lengths; an open path keeps both ends exactly.
  const int intervals = std::clamp(
      static_cast<int>(std::min(std::round(out.length_ / spacing), static_cast<float>(kMaxVertices))), 1, kMaxVertices);
  // A length of 1.04 at spacing 0.1 gives 10 intervals of 0.104: 11 vertices when open, 10 when
  // closed.
  const double interval = static_cast<double>(out.length_) / intervals;
  const int count = closed ? intervals : intervals + 1;
  out.points_.reserve(static_cast<size_t>(count));
  // Never moves back, since `want` only grows, so one pass over the samples serves all vertices.
  // Starting at 1 keeps at - 1 valid.
  size_t at = 1;
  for (int k = 0; k < count; ++k) {
    if (!closed && k == intervals) {
      out.points_.push_back(line.back());
      break;
    }
    float want = static_cast<float>(k * interval);
    while (at < run.size() - 1 && run[at] < want) ++at;
    // Coinciding samples have a span of zero; t is then 0 instead of a division by zero.
    float span = run[at] - run[at - 1];
    float t = span > 0 ? (want - run[at - 1]) / span : 0;
    out.points_.push_back(line[at - 1] + (line[at] - line[at - 1]) * std::clamp(t, 0.0f, 1.0f));
  }
  return out;
}

std::vector<Vector2> BezierPath::WorldBezierPoints() const {
  const Transform& t = transform();
  if (circleRadius > 0) {
    // Four quarter arcs; controls at 0.5523 of the radius make each cubic
    // stray less than 0.03 % of the radius from the true circle.
    const float r = circleRadius, k = 0.5522847f * circleRadius;
    const Vector2 a[4] = {{r, 0}, {0, r}, {-r, 0}, {0, -r}};
    const Vector2 tangent[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    std::vector<Vector2> circle;
    for (int i = 0; i < 4; ++i) {
      const int j = (i + 1) % 4;
      circle.push_back(a[i]);
      circle.push_back(a[i] + tangent[i] * k);
      circle.push_back(a[j] - tangent[j] * k);
    }
    // The transform is applied last, so the object's scale and rotation shape the circle too.
    for (Vector2& p : circle) p = Vector2(t.TransformPoint(Vector3(p)));
    return circle;
  }
  const size_t n = anchors.size();
  std::vector<Vector2> ins(n), outs(n);
  for (size_t i = 0; i < n; ++i) {
    const BezierAnchor& a = anchors[i];
    Vector2 p = a.position;
    // At the ends of an open path the missing neighbour is the anchor itself, so the automatic
    // control on that side has distance 0 and falls on the anchor.
    bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
    Vector2 prev = hasPrev ? anchors[(i + n - 1) % n].position : p;
    Vector2 next = hasNext ? anchors[(i + 1) % n].position : p;
    // Smooth automatic controls: the tangent runs from the previous anchor to
    // the next, each control a third of the way to its neighbour.
    Vector2 dir = (next - prev).normalized();
    // For anchors (0,0), (3,0), (3,3) the middle tangent is about (0.707, 0.707) and both
    // distances are 3, so the controls lie near (2.293, -0.707) and (3.707, 0.707).
    ins[i] = a.in.value_or(p - dir * (Vector2::Distance(p, prev) / 3));
    outs[i] = a.out.value_or(p + dir * (Vector2::Distance(next, p) / 3));
  }
  // Anchor, its outgoing control, the next anchor's incoming control, ...
  std::vector<Vector2> local;
  local.reserve(3 * n);
  for (size_t i = 0; i < n; ++i) {
    local.push_back(anchors[i].position);
    if (closed || i + 1 < n) {
      local.push_back(outs[i]);
      local.push_back(ins[(i + 1) % n]);
    }
  }
  for (Vector2& p : local) p = Vector2(t.TransformPoint(Vector3(p)));
  return local;
}

const std::shared_ptr<const PathVertices>& BezierPath::path() {
  if (path_) return path_;
  // Defaults replace bad values only in these copies; the component's fields stay as they were
  // set.
  float useSpacing = spacing, useAccuracy = accuracy;
  if (!(useSpacing > 0)) {
    Debug::LogWarning("BezierPath on '" + name() + "': spacing must be positive, using 0.1");
    useSpacing = 0.1f;
  }
  if (!(useAccuracy > 0)) {
    Debug::LogWarning("BezierPath on '" + name() + "': accuracy must be positive, using 10");
    useAccuracy = 10.0f;
  }
  const Transform& t = transform();
  if (circleRadius > 0) {
    path_ = std::make_shared<const PathVertices>(
        PathVertices::Build(WorldBezierPoints(), true, useSpacing, useAccuracy, t.position().z));
  } else if (anchors.empty()) {
    Debug::LogWarning("BezierPath on '" + name() + "': no anchors, the path is a single point");
    // A single point has no segments, so Build returns one vertex and length 0.
    std::vector<Vector2> origin{Vector2(t.position())};
    path_ = std::make_shared<const PathVertices>(
        PathVertices::Build(origin, false, useSpacing, useAccuracy, t.position().z));
  } else {
    path_ = std::make_shared<const PathVertices>(
        PathVertices::Build(WorldBezierPoints(), closed, useSpacing, useAccuracy, t.position().z));
  }
  return path_;
}

}  // namespace wf
