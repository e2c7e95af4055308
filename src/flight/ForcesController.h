// The force driver: one per level scene. Every physics step it asks, for each
// force point, first every global source and then every local source on the
// force point's object for a force, and applies each force by itself (so the
// threshold of ForcePoint::ApplyForce acts on every contribution separately).
//
// The global sources, in the order they are asked: the gravity field (black
// holes and guide paths), then every vortex of the level in scene order. The
// local sources come last: for the ship, its engine.
#pragma once
#include <memory>
#include <vector>

#include "flight/ForcePoint.h"
#include "flight/Forces.h"
#include "platform/core/Object.h"

namespace wf {

class GravityForceCalculator;

class ForcesController : public Component {
public:
  struct ProcessingUnit {
    Ref<ForcePoint> forcePoint;
    /// The IForceSource components of the force point's object, in the order
    /// the object holds them, each with its component so a removed source is
    /// skipped instead of called.
    struct Local {
      IForceSource* source = nullptr;
      Ref<Component> owner;
    };
    std::vector<Local> localForceSources;
    /// An own source has given a force (for a point still until its first kick).
    bool kicked = false;
  };

  ForcesController();
  ~ForcesController() override;

  /// Builds the gravity field, gathers the vortices and the force points. The
  /// lists are built once: force points, black holes, paths and vortices added
  /// later take no part.
  void Start() override;
  void FixedUpdate() override;

  /// The gravity field built before the first frame, or null before that.
  GravityForceCalculator* gravity() const { return gravity_.get(); }
  const std::vector<ProcessingUnit>& units() const { return processingUnits_; }

  /// A global source with the component that owns it (empty for the gravity
  /// field, which the driver owns), so a destroyed vortex is skipped.
  struct Global {
    IGlobalForceSource* source = nullptr;
    Ref<Component> owner;
    bool component = false;
  };
  /// The global sources in the order they are asked.
  const std::vector<Global>& globals() const { return globalForceSources_; }

private:
  std::unique_ptr<GravityForceCalculator> gravity_;
  std::vector<Global> globalForceSources_;
  std::vector<ProcessingUnit> processingUnits_;
  std::vector<Vector2> local_;  // a still point's own forces of this step
};

}  // namespace wf
