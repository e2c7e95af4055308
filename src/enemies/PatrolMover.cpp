/*
 * Turns a path or point list into a polyline once, then places the object on it from elapsed time
 * alone. Start fills the route and its running distances; each FixedUpdate adds to the clock,
 * DistanceAt folds the distance travelled into the route's length, and PositionAt interpolates
 * within the leg found. Since positions are computed and not accumulated, movement errors do not
 * build up from step to step.
 */
#include "enemies/PatrolMover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

namespace wf {

void PatrolMover::Start() {
  if (built_) return;
  built_ = true;
  const Vector3 at = transform().position();
  loops_ = mode == PatrolMode::Loop;
  if (BezierPath* p = path.get()) {
    const auto& vertices = p->path();
    route_ = vertices->points();
    loops_ = loops_ || vertices->isClosedLoop();
  } else {
    for (const Vector2& point : points) route_.push_back(relative ? Vector2(at.x + point.x, at.y + point.y) : point);
  }
  // Adds the closing leg, unless the route already ends where it begins.
  if (loops_ && route_.size() > 1 && !(route_.front() == route_.back())) route_.push_back(route_.front());
  if (route_.empty()) {
    Debug::LogWarning("PatrolMover on '" + gameObject().name +
                      "': neither path nor points; the object stays where it is");
    // One point is enough for the lookups: the length becomes 0 and PositionAt returns this point.
    route_.push_back(Vector2(at.x, at.y));
  }
  // Points (0,0), (3,0), (3,4) give 0, 3, 7, and so a length of 7.
  cumulative_.assign(1, 0.0f);
  for (size_t i = 1; i < route_.size(); ++i)
    cumulative_.push_back(cumulative_.back() + Vector2::Distance(route_[i - 1], route_[i]));
  length_ = cumulative_.back();
  if (LineRenderer* line = _routeLine.get()) {
    line->useWorldSpace = true;
    std::vector<Vector3> shown;
    for (const Vector2& p : route_) shown.emplace_back(p.x, p.y, 0.0f);
    line->SetPositions(shown);
  }
  const Vector2 start = PositionAt(0);
  transform().SetPosition(Vector3(start.x, start.y, at.z));
}

float PatrolMover::DistanceAt(float seconds) const {
  if (!(length_ > 0)) return 0;
  float d = startOffset + speed * seconds;
  if (loops_) {
    d = std::fmod(d, length_);
    // fmod keeps the sign of d, so a negative speed or offset needs the shift: on length 10, -3
    // becomes 7.
    return d < 0 ? d + length_ : d;
  }
  // There and back is one period of twice the length; on length 10, a distance of 13 folds to 7 on
  // the way back.
  d = std::fmod(d, 2 * length_);
  if (d < 0) d += 2 * length_;
  return d > length_ ? 2 * length_ - d : d;
}

Vector2 PatrolMover::PositionAt(float seconds) const {
  if (route_.empty()) return Vector2(transform().position().x, transform().position().y);
  const float d = DistanceAt(seconds);
  // The leg that holds distance d: the first point whose distance reaches it.
  auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), d);
  // Distance 0 matches the first entry; returning here guarantees that i - 1 is valid below.
  if (it == cumulative_.begin()) return route_.front();
  if (it == cumulative_.end()) return route_.back();
  const size_t i = static_cast<size_t>(it - cumulative_.begin());
  const float span = cumulative_[i] - cumulative_[i - 1];
  const float t = span > 0 ? (d - cumulative_[i - 1]) / span : 0.0f;
  return route_[i - 1] + (route_[i] - route_[i - 1]) * t;
}

Vector2 PatrolMover::DirectionAt(float seconds) const {
  if (!(length_ > 0) || speed == 0) return {};
  // A short look ahead in time gives the direction of travel, turns included.
  const Vector2 d = PositionAt(seconds + 0.01f) - PositionAt(seconds);
  if (d.sqrMagnitude() == 0) return {};
  return d.normalized();
}

void PatrolMover::FixedUpdate() {
  if (!built_) Start();
  elapsed_ += Time::fixedDeltaTime();
  const Vector2 p = PositionAt(elapsed_);
  transform().SetPosition(Vector3(p.x, p.y, transform().position().z));
}

}  // namespace wf
