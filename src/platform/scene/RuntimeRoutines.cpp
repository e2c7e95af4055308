// Wait-and-resume routines: started on a component, resumed after Update once
// their wait in scaled game time is over, ended with their owner.
#include "platform/scene/Runtime.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace wf {

void Runtime::StartRoutine(Component& owner, Routine r) {
  Routine::Handle h = r.Release();
  if (!h) return;
  if (!owner.isActiveAndEnabled() && !(owner.owner_->activeInHierarchy_ && !owner.destroyed_)) {
    // A routine cannot start on an inactive object.
    Debug::LogWarning("A routine cannot start on inactive object '" + owner.name() + "'");
    h.destroy();
    return;
  }
  routines_.push_back({h, &owner, owner.weak_from_this(), 0, 0});
  ResumeRoutine(routines_.size() - 1);
}

void Runtime::ResumeRoutine(size_t index) {
  Routine::Handle h = routines_[index].h;
  h.promise().waiting = false;
  h.resume();  // may push onto routines_, so re-read by index below
  RoutineEntry& e = routines_[index];
  if (h.done() || !e.owner) {
    h.destroy();
    e.h = {};
    return;
  }
  e.resumeAt = time_ + std::max(0.0f, h.promise().wait);
  e.resumeAfterFrame = frameCount_;
}

void Runtime::StopRoutines(const Component* owner) {
  // Entries are only marked here: the routine being resumed right now may be
  // the one that asked, and its frame must not be destroyed under it.
  for (auto& e : routines_)
    if (e.owner == owner) e.owner = nullptr;
}

void Runtime::StopRoutines(const GameObject* go) {
  for (auto& e : routines_)
    if (e.owner && e.owner->owner_ == go) e.owner = nullptr;
}

void Runtime::RunRoutines() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.h) continue;
    if (!e.owner || e.alive.expired() || e.owner->destroyed_) {
      e.h.destroy();
      e.h = {};
      continue;
    }
    if (e.resumeAfterFrame >= frameCount_) continue;
    if (time_ + kTimeEpsilon >= e.resumeAt) ResumeRoutine(i);
  }
  for (auto& e : routines_)
    if (e.h && (!e.owner || e.alive.expired() || e.owner->destroyed_)) {
      e.h.destroy();
      e.h = {};
    }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.h; }),
                  routines_.end());
}

}  // namespace wf
