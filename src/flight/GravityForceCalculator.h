// The gravity field: the one global force source. Every physics step it sums,
// for the ship's force point, the pulls of the level's black holes and of up to
// two virtual points that the guide path nearest to the ship lays beside it.
//
// Force laws, per mass point o at distance d from the ship:
//   Gaussian (black holes, the leading point, a non-elastic homing point):
//     f = 5 × e^(d² / −18) × o.Mass       (MAX_ACCELERATION, GAUSS_DEVIATION 3)
//   Elastic (the homing point while the ship's ElasticHoming is on):
//     f = 250 × d within d ≤ o.Mass, 0 beyond
// While elastic homing is on, a black hole whose event horizon holds the ship
// captures it and alone pulls. Nothing is clamped.
//
// The field is built once, before the first frame; black holes' positions and
// masses are read afresh every step. Get() does not allocate.
#pragma once
#include <memory>
#include <vector>

#include "flight/BlackHole.h"
#include "flight/ForcePoint.h"
#include "flight/Forces.h"
#include "flight/Path.h"
#include "flight/PathConfiguration.h"
#include "flight/Spaceship.h"
#include "platform/path/BezierPath.h"

namespace wf {

class GravityForceCalculator : public IGlobalForceSource {
public:
  static constexpr float MAX_ACCELERATION = 5.0f;
  static constexpr float GAUSS_DEVIATION = 3.0f;
  static constexpr float SPRING_STIFFNESS = 250.0f;
  static constexpr float BASE_PATH_ATTRACTION = 10.0f;
  static constexpr float HOMING_EXTRA_MASS = 5.0f;
  static constexpr float STABILIZING_BASE = 45.0f;
  static constexpr float BOOST_RAMP_MS = 5000.0f;
  static constexpr float FULL_BOOST = 40.0f;
  /// Exponents below this give exactly 0 in single precision.
  static constexpr float EXP_UNDERFLOW = -104.0f;

  /// A guide path with the configuration on its object (null when it has none).
  struct PathEntry {
    std::shared_ptr<const PathVertices> path;
    Ref<PathConfiguration> config;
  };
  /// Up to two virtual points, homing first; held by value (no allocation).
  struct VirtualPoints {
    Spaceship::MassPoint points[2];
    int count = 0;
  };

  /// Gathers the scene's static mass points (the first script component of
  /// every active object tagged "Static object", when it is a mass point) and
  /// every active path with its configuration, in scene order.
  GravityForceCalculator();
  /// A field over the given mass points and paths (tests and tools).
  GravityForceCalculator(std::vector<IMassPoint*> staticObjects, std::vector<PathEntry> paths);

  /// The field acting on `point`: GetAcceleration of its mass point against the
  /// virtual points followed by the static ones. Zero when the force point has
  /// no mass point.
  Vector2 Get(ForcePoint& point) override;

  /// max × e^(−(x − center)² / (2 × deviation²)).
  static float Gauss(float x, float max, float center, float deviation);
  /// x × maxValue / maxDistance for x <= maxDistance, else 0.
  static float Elastic(float x, float maxDistance, float maxValue);
  /// The summed pull of `others` (in order) on `current`.
  static Vector2 GetAcceleration(const IMassPoint& current, const std::vector<const IMassPoint*>& others);
  /// The black hole that captures `current`: only a Spaceship with elastic
  /// homing is captured, by the farthest of the black holes whose horizon holds
  /// it (strictly); the earlier one wins a tie. Null for none.
  static const BlackHole* GetCapturingBlackHole(const IMassPoint& current,
                                                const std::vector<const IMassPoint*>& others);

  /// The virtual points of the path nearest to the force point (by its first
  /// force point; the first gathered path wins a tie). None without paths or
  /// without a Spaceship on the force point's object.
  VirtualPoints GetVirtual(ForcePoint& forcePoint) const;
  /// 0 without boosting; else the time (device clock, milliseconds, capped at
  /// 5000) since the ship was last away from the path × 40 / 5000.
  static float GetPathForwardBoost(const PathEntry& path, const Spaceship& spaceship);
  /// 0 without stabilising; else, when the ship's flight direction points away
  /// from the homing point (cosine c < 0), (pathAttraction + 45) × |c|.
  static float GetPathStabilizingValue(const PathEntry& path, const Spaceship& spaceship, Vector2 homingPoint,
                                       float pathAttraction);

  const std::vector<PathEntry>& paths() const { return paths_; }
  /// The static mass points that are still alive, in the order gathered.
  size_t staticCount() const { return staticObjects_.size(); }

private:
  struct StaticPoint {
    IMassPoint* point = nullptr;
    const BlackHole* hole = nullptr;       // the same point when it is a black hole
    const Transform* transform = nullptr;  // its transform, when exactly a BlackHole
    Ref<Component> owner;                  // empty for points that are not components
    bool component = false;
  };
  static StaticPoint MakeStatic(IMassPoint* mp, Ref<Component> owner, bool component);
  struct LivePoint {
    Vector2 position;
    float mass = 0;
  };
  std::vector<StaticPoint> staticObjects_;
  // Refreshed every step: the positions and masses of the live static points.
  std::vector<LivePoint> live_;
  // The force point's mass point last seen, and it as a ship (null if not one).
  const IMassPoint* castFor_ = nullptr;
  const Spaceship* castShip_ = nullptr;
  // The Spaceship on the force point last seen by GetVirtual.
  mutable const ForcePoint* shipFor_ = nullptr;
  mutable Ref<Spaceship> ship_;
  std::vector<PathEntry> paths_;
  // Reused every step: the virtual points followed by the static ones.
  std::vector<const IMassPoint*> others_;
  // The black hole holding the ship at the last step, for the capture sound.
  const BlackHole* captor_ = nullptr;
};

/// Whether `c` is a game script, as opposed to one of the game engine's own
/// components (as its type was registered: physics, drawing, UI, animation,
/// paths, cameras, haptics).
bool IsScriptComponent(const Component& c);

}  // namespace wf
