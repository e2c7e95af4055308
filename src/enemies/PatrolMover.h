// Moves its object along a route at a steady speed, for ever: along a Bézier
// path (its vertices) or through a list of points, back and forth (ping-pong)
// or round and round (loop). Patrolling mines use it, and so can anything else
// that should move in a level: a black hole on a PatrolMover pulls from where
// it is at each physics step.
//
// The position is a function of game time alone (the distance travelled is
// startOffset + speed * time since the level started), so a replayed level
// moves exactly as it did, and a slowed game (the slingshot's pull) slows it.
#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/path/BezierPath.h"
#include "platform/render/Renderers.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

enum class PatrolMode { PingPong = 0, Loop = 1 };

template <> struct EnumNames<PatrolMode> { static constexpr std::array names{"PingPong", "Loop"}; };

class PatrolMover : public Component {
public:
  /// The path to follow; when unset the object goes through `points`.
  Ref<BezierPath> path;
  /// The route's points, world units; with `relative` they are offsets from
  /// where the object is placed. Unused when `path` is set.
  std::vector<Vector2> points;
  bool relative = true;
  /// PingPong: first point to last and back. Loop: on from the last point to
  /// the first (a closed path loops by itself).
  PatrolMode mode = PatrolMode::PingPong;
  /// Units per second along the route; 0 holds the object still.
  float speed = 1.5f;
  /// Where along the route the object starts, world units from the first point
  /// (lets two movers on one route keep apart).
  float startOffset = 0.0f;
  /// A world-space line that shows the player the route (drawn once, at the
  /// start); may be unset.
  Ref<LineRenderer> _routeLine;

  template <class F> static void Fields(F& f) {
    f.Add("path", &PatrolMover::path);
    f.Add("points", &PatrolMover::points).MaxCount(1000);
    f.Add("relative", &PatrolMover::relative);
    f.Add("mode", &PatrolMover::mode);
    f.Add("speed", &PatrolMover::speed);
    f.Add("startOffset", &PatrolMover::startOffset);
    f.Add("_routeLine", &PatrolMover::_routeLine);
  }

  /// Builds the route and puts the object at its start point.
  void Start() override;
  /// Moves the object to where the route puts it now.
  void FixedUpdate() override;

  /// The route as world points, the way back of a loop included.
  const std::vector<Vector2>& route() const { return route_; }
  /// Its length in world units.
  float length() const { return length_; }
  /// Where the route puts the object after `seconds` of game time.
  Vector2 PositionAt(float seconds) const;
  /// The direction of travel at `seconds` (unit length; zero when still).
  Vector2 DirectionAt(float seconds) const;

private:
  float DistanceAt(float seconds) const;
  std::vector<Vector2> route_;
  std::vector<float> cumulative_;  // distance from the first point to each point
  float length_ = 0;
  float elapsed_ = 0;
  bool built_ = false;
  bool loops_ = false;
};

}  // namespace wf
