#include "flight/Path.h"

#include "flight/ForcePoint.h"

namespace wf {

int Path::GetClosestPointIndex(const Points& path, Vector2 other) {
  int best = 0;
  float bestSq = (path[0] - other).sqrMagnitude();
  for (int i = 1; i < static_cast<int>(path.size()); ++i) {
    float sq = (path[static_cast<size_t>(i)] - other).sqrMagnitude();
    if (sq < bestSq) {
      bestSq = sq;
      best = i;
    }
  }
  return best;
}

bool Path::IsLastPoint(const Points& path, int index, bool reversedDirection, bool closed) {
  if (closed && path.size() > 1) return false;
  if (reversedDirection) return index <= 0;
  return index >= static_cast<int>(path.size()) - 1;
}

bool Path::IsFirstPoint(const Points& path, int index, bool reversedDirection, bool closed) {
  return IsLastPoint(path, index, !reversedDirection, closed);
}

Vector2 Path::GetNextPoint(const Points& path, int index, bool reversedDirection, bool closed) {
  const Vector2 c = path[static_cast<size_t>(index)];
  const int step = reversedDirection ? -1 : 1;
  int i = index;
  if (closed && path.size() > 1) {
    // Round the loop, at most to the point just before `index` again.
    const int n = static_cast<int>(path.size());
    for (int taken = 0; taken < n - 1 && Vector2::Distance(path[static_cast<size_t>(i)], c) < 0.1f; ++taken)
      i = (i + step + n) % n;
    return path[static_cast<size_t>(i)];
  }
  while (!IsLastPoint(path, i, reversedDirection) && Vector2::Distance(path[static_cast<size_t>(i)], c) < 0.1f)
    i += step;
  return path[static_cast<size_t>(i)];
}

PathForcePoints Path::GetForcePoints(const Points& path, const ForcePoint& ship, bool reversedDirection, bool closed) {
  return GetForcePoints(path, ship.Position(), ship.Velocity(), reversedDirection, closed);
}

PathForcePoints Path::GetForcePoints(const Points& path, Vector2 s, Vector2 v, bool reversedDirection, bool closed) {
  PathForcePoints out;
  const int i = GetClosestPointIndex(path, s);
  const Vector2 c = path[static_cast<size_t>(i)];
  if (IsFirstPoint(path, i, reversedDirection, closed) || IsLastPoint(path, i, reversedDirection, closed)) {
    out.points[0] = c;
    out.count = 1;
    return out;
  }
  const Vector2 n = GetNextPoint(path, i, reversedDirection, closed);

  // Orthonormalise (c - n, c - s): the second becomes the unit normal of the
  // line on the ship's side; projecting c - s onto it reaches the line. A ship
  // on the line has no perpendicular part and is its own homing point.
  const Vector2 along = (c - n).normalized();
  const Vector2 toC = c - s;
  const Vector2 normal = (toC - along * Vector2::Dot(toC, along)).normalized();
  const Vector2 h = s + normal * Vector2::Dot(toC, normal);

  const float dist = (h - s).magnitude();
  const Vector2 u = (n - c).normalized();
  const float sign = Vector2::Dot(v, c - n) > 0 ? -1.0f : 1.0f;
  out.points[0] = h;
  out.points[1] = s + u * sign * dist;
  out.count = 2;
  return out;
}

bool Path::IsCloseEnoughForAcceleration(const ForcePoint& point, const Points& path, bool closed) {
  return IsCloseEnoughForAcceleration(point.Position(), point.Velocity(), path, closed);
}

bool Path::IsCloseEnoughForAcceleration(Vector2 position, Vector2 velocity, const Points& path, bool closed) {
  const Vector2 h = GetForcePoints(path, position, velocity, false, closed)[0];
  // The engine's equality with the zero vector: squared length below 0.00001².
  if (h.sqrMagnitude() < 9.9999994e-11f) return false;
  return Vector2::Distance(h, position) <= 1.5f;
}

}  // namespace wf
