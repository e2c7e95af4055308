/*
 * Start gathers the scene into a list of global sources and one unit per force point, and
 * FixedUpdate walks both, passing each answer to ForcePoint::ApplyForce. A unit held still asks
 * its own sources first, because their answer decides whether the global ones act on it at all.
 */
#include "flight/ForcesController.h"

#include "flight/GravityForceCalculator.h"
#include "flight/Vortex.h"
#include "platform/scene/Runtime.h"

namespace wf {

// Defined here, where GravityForceCalculator is a complete type, as the unique_ptr member needs
// that to delete it.
ForcesController::ForcesController() = default;
ForcesController::~ForcesController() = default;

void ForcesController::Start() {
  gravity_ = std::make_unique<GravityForceCalculator>();
  globalForceSources_.clear();
  // The false flag marks an owner that is empty by design; otherwise the field would be skipped
  // like a destroyed vortex.
  globalForceSources_.push_back({gravity_.get(), {}, false});
  for (Vortex* v : FindObjectsOfType<Vortex>()) globalForceSources_.push_back({v, Ref<Component>(v), true});
  processingUnits_.clear();
  for (ForcePoint* fp : FindObjectsOfType<ForcePoint>()) {
    ProcessingUnit unit;
    unit.forcePoint = fp;
    for (IForceSource* s : fp->GetComponents<IForceSource>())
      unit.localForceSources.push_back({s, Ref<Component>(dynamic_cast<Component*>(s))});
    processingUnits_.push_back(std::move(unit));
  }
}

void ForcesController::FixedUpdate() {
  for (ProcessingUnit& unit : processingUnits_) {
    ForcePoint* fp = unit.forcePoint.get();
    if (!fp) continue;
    if (fp->stillUntilFirstKick && !unit.kicked) {
      // Still until an own source (the engine) gives a force; from that step
      // on everything acts, in the usual order. Each source is asked once.
      local_.clear();
      // The answers are kept because asking again would find the kick queue already emptied.
      for (ProcessingUnit::Local& l : unit.localForceSources)
        if (l.owner) local_.push_back(l.source->Get());
      // The limit is on squared length: 0.001 means a force longer than about 0.032. Once set, the
      // flag holds until Start rebuilds the units.
      for (Vector2 f : local_)
        if (f.sqrMagnitude() > ForcePoint::MIN_FORCE_TO_CONSIDER) unit.kicked = true;
      if (!unit.kicked) continue;
      for (const Global& g : globalForceSources_)
        if (!g.component || g.owner) fp->ApplyForce(g.source->Get(*fp));
      for (Vector2 f : local_) fp->ApplyForce(f);
      continue;
    }
    for (const Global& g : globalForceSources_)
      if (!g.component || g.owner) fp->ApplyForce(g.source->Get(*fp));
    for (ProcessingUnit::Local& l : unit.localForceSources)
      if (l.owner) fp->ApplyForce(l.source->Get());
  }
}

}  // namespace wf
