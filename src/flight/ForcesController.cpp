#include "flight/ForcesController.h"

#include "flight/GravityForceCalculator.h"
#include "platform/host/Runtime.h"

namespace wf {

ForcesController::ForcesController() = default;
ForcesController::~ForcesController() = default;

void ForcesController::Start() {
  gravity_ = std::make_unique<GravityForceCalculator>();
  globalForceSources = {gravity_.get()};
  processingUnits.clear();
  for (ForcePoint* fp : FindObjectsOfType<ForcePoint>()) {
    ProcessingUnit unit;
    unit.forcePoint = fp;
    for (IForceSource* s : fp->GetComponents<IForceSource>())
      unit.localForceSources.push_back({s, Ref<Component>(dynamic_cast<Component*>(s))});
    processingUnits.push_back(std::move(unit));
  }
}

void ForcesController::FixedUpdate() {
  for (ProcessingUnit& unit : processingUnits) {
    ForcePoint* fp = unit.forcePoint.get();
    if (!fp) continue;
    for (IGlobalForceSource* g : globalForceSources) fp->ApplyForce(g->Get(*fp));
    for (ProcessingUnit::Local& l : unit.localForceSources)
      if (l.owner) fp->ApplyForce(l.source->Get());
  }
}

}  // namespace wf
