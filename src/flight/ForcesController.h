// The force driver: one per level scene. Every physics step it asks, for each
// force point, first every global source and then every local source on the
// force point's object for a force, and applies each force by itself (so the
// threshold of ForcePoint::ApplyForce acts on every contribution separately).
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
  };

  ForcesController();
  ~ForcesController() override;

  /// Builds the gravity field and the list of force points. The lists are built
  /// once: force points, black holes and paths added later take no part.
  void Start() override;
  void FixedUpdate() override;

  /// The gravity field built before the first frame, or null before that.
  GravityForceCalculator* gravity() const { return gravity_.get(); }
  const std::vector<ProcessingUnit>& units() const { return processingUnits; }

private:
  std::unique_ptr<GravityForceCalculator> gravity_;
  std::vector<IGlobalForceSource*> globalForceSources;
  std::vector<ProcessingUnit> processingUnits;
};

}  // namespace wf
