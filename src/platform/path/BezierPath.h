// Bézier paths: a component whose anchors and control points come from the scene
// file and which builds, once, an evenly spaced vertex path for the game to use.
//
// The curve is a chain of cubic segments. Each anchor has an incoming and an
// outgoing control point; an anchor given without them gets smooth ones (the
// tangent runs from the previous anchor to the next, a third of the way to each
// neighbour). All points are local to the object's transform; the vertices are
// world positions taken when the path is built, so the path does not follow
// later moves of its object.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// One anchor of a Bézier path with its two optional control points, local units.
struct BezierAnchor {
  Vector2 position;
  /// Control point before the anchor; automatic (smooth) when absent.
  std::optional<Vector2> in;
  /// Control point after the anchor; automatic (smooth) when absent.
  std::optional<Vector2> out;
};

/// [x, y] for an anchor with automatic controls, or
/// {"anchor": [x, y], "in": [x, y], "out": [x, y]} with either control optional.
template <> struct FieldCodec<BezierAnchor> { static bool Read(const Json& j, BezierAnchor& out, LoadContext& ctx); };

/// The built path: evenly spaced vertices along the curve, world units.
class PathVertices {
public:
  /// Most vertices (and measuring samples) one path holds.
  static constexpr int kMaxVertices = 100000;
  /// The vertices as 2D world positions (x and y), in order; never empty.
  const std::vector<Vector2>& points() const { return points_; }
  /// Number of vertices (at least 1).
  int NumPoints() const { return static_cast<int>(points_.size()); }
  /// Vertex `i` as a 3D world position (z of the path's object); `i` is clamped
  /// to the valid range.
  Vector3 GetPoint(int i) const;
  /// Length of the curve in world units, measured along the vertices.
  float length() const { return length_; }
  /// Whether the curve runs back from its last anchor to its first. The vertex
  /// list then does not repeat the first vertex at the end.
  bool isClosedLoop() const { return closed_; }

  /// Builds a path from world-space Bézier points: anchors at 0, 3, 6, ... with
  /// their controls between them (an open path of n anchors has 3n-2 points, a
  /// closed one 3n). Vertices lie about `spacing` world units apart along the
  /// curve: the length is split into equal intervals as close to `spacing` as a
  /// whole number of them allows. `accuracy` is the number of measuring samples
  /// per interval (more gives more even spacing on tight bends).
  static PathVertices Build(const std::vector<Vector2>& bezier, bool closed, float spacing, float accuracy, float z);

private:
  std::vector<Vector2> points_;
  float z_ = 0;
  float length_ = 0;
  bool closed_ = false;
};

/// A Bézier path on a scene object. Editor-set: `anchors`, `closed`, `spacing`
/// (world units between vertices, default 0.1) and `accuracy` (measuring
/// samples per vertex interval, default 10). A path without anchors is a single
/// vertex at its object's position; a spacing or accuracy that is not positive
/// is replaced by its default with a warning naming the object.
/// `circleRadius` above 0 makes the path a closed circle of that radius (local
/// units) around the object's origin, running anticlockwise from the point to
/// its right; `anchors` and `closed` are then not used.
class BezierPath : public Component {
public:
  static constexpr size_t kMaxAnchors = 1000;
  std::vector<BezierAnchor> anchors;
  bool closed = false;
  float spacing = 0.1f;
  float accuracy = 10.0f;
  float circleRadius = 0.0f;

  template <class F> static void Fields(F& f) {
    f.Add("anchors", &BezierPath::anchors).MaxCount(kMaxAnchors);
    f.Add("closed", &BezierPath::closed);
    f.Add("spacing", &BezierPath::spacing).Range(-1e4, 1e4);
    f.Add("accuracy", &BezierPath::accuracy).Range(-1e3, 1e3);
    f.Add("circleRadius", &BezierPath::circleRadius).Range(-1e5, 1e5);
  }

  /// The vertex path, built on the first request from the transform as it is
  /// then, and the same object at every later request. Shared so that users may
  /// keep it past the component's end.
  const std::shared_ptr<const PathVertices>& path();
  /// The Bézier points in world space, anchors and controls (see PathVertices::Build).
  std::vector<Vector2> WorldBezierPoints() const;
  /// Whether the built path runs back to its start (`closed`, or a circle).
  bool IsClosed() const { return circleRadius > 0 || closed; }

private:
  std::shared_ptr<const PathVertices> path_;
};

}  // namespace wf
