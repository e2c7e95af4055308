// Guide-path geometry: where, beside the ship, the gravity field lays its two
// virtual points for a path. Stateless: every call works from the path's point
// list (never empty) and the ship's current position and velocity.
//
// A path is followed forwards (first point towards last) when the ship's
// ReversedPathDirection is false and backwards when it is true; the next point
// is one index up going forwards, one down going backwards.
//
// An open path has two ends: near either one the ship is drawn to the end point
// itself. A closed path (an orbit) has none: the point after its last vertex is
// its first, so a ship riding it is carried round and round, across the seam
// where the vertex list starts again.
#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace wf {

class ForcePoint;

/// The homing point and, away from the ends, the leading point: one or two
/// points, homing first. Held by value so the physics step does not allocate.
struct PathForcePoints {
  Vector2 points[2];
  int count = 0;
  bool empty() const { return count == 0; }
  int size() const { return count; }
  Vector2 operator[](int i) const { return points[i]; }
};

class Path {
public:
  using Points = std::vector<Vector2>;

  /// Index of the point nearest to `other`; the lowest index wins a tie.
  static int GetClosestPointIndex(const Points& path, Vector2 other);
  /// Whether `index` is the last point in the path direction (index <= 0
  /// backwards, index >= count - 1 forwards). A closed path of two or more
  /// points has no last point.
  static bool IsLastPoint(const Points& path, int index, bool reversedDirection, bool closed = false);
  /// IsLastPoint with the direction flipped.
  static bool IsFirstPoint(const Points& path, int index, bool reversedDirection, bool closed = false);
  /// The first point after `index` in the path direction that lies at least
  /// 0.1 units from point `index`, or the end point in that direction when none
  /// comes first (point `index` itself when it is that end). On a closed path
  /// the stepping wraps from the last vertex to the first (and back), and stops
  /// one short of coming round to `index` again.
  static Vector2 GetNextPoint(const Points& path, int index, bool reversedDirection, bool closed = false);
  /// The homing point (the foot of the perpendicular from the ship to the line
  /// through its closest point and the next one) and the leading point (beside
  /// the ship along the path, in the direction it moves along it, as far from
  /// the ship as the ship is from the line). Near either end of an open path:
  /// the end point alone; a closed path always gives both points.
  static PathForcePoints GetForcePoints(const Points& path, const ForcePoint& ship, bool reversedDirection,
                                        bool closed = false);
  /// The same from a position and velocity (world units, units/s).
  static PathForcePoints GetForcePoints(const Points& path, Vector2 position, Vector2 velocity, bool reversedDirection,
                                        bool closed = false);
  /// Whether the ship is within 1.5 units (inclusive) of its forward homing
  /// point on the path; false when that point is the world origin.
  static bool IsCloseEnoughForAcceleration(const ForcePoint& point, const Points& path, bool closed = false);
  static bool IsCloseEnoughForAcceleration(Vector2 position, Vector2 velocity, const Points& path, bool closed = false);
};

}  // namespace wf
