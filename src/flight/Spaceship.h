// The ship as the flight physics sees it.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "flight/Forces.h"
#include "platform/core/Clock.h"
#include "platform/core/Object.h"
#include "platform/path/BezierPath.h"
#include "platform/physics/Physics.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class ForcePoint;

/// On the ship's scene object (tag "Player", with a rigid body and a
/// ForcePoint). Keeps the ship's path direction and homing mode, the moments it
/// was last away from each boosting path, and turns the ship to face its flight.
class Spaceship : public Component, public IMassPoint {
public:
  /// A squared speed at or below this leaves the ship's rotation alone.
  static constexpr float MIN_VELOCITY_TO_CONSIDER = 0.001f;

  /// A virtual mass point the gravity field lays beside the ship along a path,
  /// made anew every physics step.
  struct MassPoint : IMassPoint {
    Vector2 Position;
    float Mass = 0;
    /// Pulls with the elastic law instead of the Gaussian one.
    bool IsElastic = false;
    MassPoint() = default;
    MassPoint(Vector2 p, float m, bool elastic) : Position(p), Mass(m), IsElastic(elastic) {}
    Vector2 GetPosition() const override { return Position; }
    float GetMass() const override { return Mass; }
  };

  /// The ship's mass as a mass point; the gravity field does not use it.
  float Mass = 1;
  /// false: paths are followed from their first point to their last; true: back.
  bool ReversedPathDirection = false;
  /// A path's homing point pulls elastically, and black holes can capture the ship.
  bool ElasticHoming = true;

  /// Per boosting path: the last moment (device clock) at which the ship was
  /// away from the path or the player was pressing.
  std::map<const PathVertices*, DateTime> LastTimeOutsideOfPath;

  template <class F> static void Fields(F& f) {
    f.Add("Mass", &Spaceship::Mass);
    f.Add("ReversedPathDirection", &Spaceship::ReversedPathDirection);
    f.Add("ElasticHoming", &Spaceship::ElasticHoming);
  }

  /// x and y of the ship's object's world position (not the rigid body's).
  Vector2 Position() const;
  /// The rigid body's velocity, units/s (zero without one).
  Vector2 Velocity() const;
  Vector2 GetPosition() const override { return Position(); }
  float GetMass() const override { return Mass; }

  /// The level's paths with forward boosting, taken before the first frame.
  const std::vector<std::shared_ptr<const PathVertices>>& acceleratedPaths() const { return acceleratedPaths_; }

  void Start() override;
  void Update() override;

private:
  Ref<Rigidbody2D> rigidBody_;
  Ref<ForcePoint> forcePoint_;
  std::vector<std::shared_ptr<const PathVertices>> acceleratedPaths_;
};

}  // namespace wf
