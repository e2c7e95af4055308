// One frame (the order is listed in Runtime.h), the physics step, frame
// systems, and the host's application events.
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

namespace wf {

// Divides the time left in the accumulator by the step length: 0.005 s left of a 0.02 s step gives
// 0.25. A step length of zero or less gives 0.
float Runtime::interpolation() const {
  return fixedDeltaTime > 0 ? static_cast<float>(std::clamp(fixedAccumulator_ / fixedDeltaTime, 0.0, 1.0)) : 0.0f;
}

// Re-reads the size on each pass, so a component that a Start enables is appended to the queue and
// started in the same pass.
void Runtime::RunPendingStarts() {
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    if (!c->pendingStart_) continue;
    // Cleared before the checks: a component skipped for being disabled leaves the queue, and
    // EnableComponent can queue it again later.
    c->pendingStart_ = false;
    if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStarts_.clear();
}

// Slots must arrive in rising order to keep wake order; WakeComponent appends them and
// FlushDestroyed rebuilds the lists after compacting live_.
void Runtime::NoteHookSlots(const Component& c, int slot) {
  if (c.hasFixedUpdate_) fixedUpdaters_.push_back(slot);
  if (c.hasUpdate_) updaters_.push_back(slot);
  if (c.hasLateUpdate_) lateUpdaters_.push_back(slot);
}

void Runtime::FixedStep() {
  inFixedStep_ = true;
  // The count is taken up front, so components woken by these callbacks wait for a later step.
  // Slots stay valid because live_ is compacted only in FlushDestroyed, after the loop.
  size_t n = fixedUpdaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live_[static_cast<size_t>(fixedUpdaters_[i])];
    if (c && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
  }
  physics_->Step(fixedDeltaTime);
  // Reset before the flush, so OnDisable and OnDestroy read the frame's deltaTime, not the step's.
  inFixedStep_ = false;
  FlushDestroyed();
}

void Runtime::Frame(double unscaledDt) {
  CurrentScope current(this);
  double dt = std::clamp(unscaledDt, 0.0, kMaxFrameTime);
  unscaledDeltaTime_ = static_cast<float>(dt);
  double scaled = dt * std::max(0.0f, timeScale);
  deltaTime_ = static_cast<float>(scaled);
  ++frameCount_;
  time_ += scaled;
  unscaledTime_ += dt;

  input_.Sample();
  RunPendingStarts();

  fixedAccumulator_ += scaled;
  int steps = 0;
  // With timeScale 1, a 1 s hitch is cut to 0.25 s, which owes 12 steps of 0.02 s; 8 run and the
  // remaining 0.09 s is dropped.
  while (fixedDeltaTime > 0 && fixedAccumulator_ + kTimeEpsilon >= fixedDeltaTime) {
    if (steps == kMaxStepsPerFrame) {
      fixedAccumulator_ = 0;  // drop what a long hitch owes beyond the cap
      break;
    }
    fixedAccumulator_ -= fixedDeltaTime;
    FixedStep();
    RunPendingStarts();
    ++steps;
  }
  // The epsilon lets a step run marginally early, which can leave the accumulator just below zero.
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

  size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live_[static_cast<size_t>(updaters_[i])];
    if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
  }
  RunRoutines();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Tick(deltaTime_, unscaledDeltaTime_);
  n = lateUpdaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live_[static_cast<size_t>(lateUpdaters_[i])];
    if (c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
  }

  if (!delayed_.empty()) {
    // Destroy without a delay only queues the object, so no callback can change delayed_ during
    // this loop.
    for (auto& d : delayed_)
      if (time_ + kTimeEpsilon >= d.at)
        if (auto go = d.go.lock(); go && go->incarnation() == d.incarnation) Destroy(go.get());
    delayed_.erase(
        std::remove_if(delayed_.begin(), delayed_.end(),
                       [&](const DelayedDestroy& d) { return d.go.expired() || time_ + kTimeEpsilon >= d.at; }),
        delayed_.end());
  }
  FlushDestroyed();

  if (!pendingLoad_.empty()) {
    // Emptied before loading, so a load requested while the new scene wakes stays pending for the
    // next frame.
    std::string path = std::exchange(pendingLoad_, {});
    std::string error;
    if (!ParseAndCommitScene(path, &error)) Debug::LogError(error);
  }
}

void Runtime::AddSystem(IFrameSystem* system) { systems_.push_back(system); }
void Runtime::RemoveSystem(IFrameSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Runtime::ApplicationFocus(bool focus) {
  CurrentScope current(this);
  for (size_t i = 0; i < live_.size(); ++i)
    if (Component* c = live_[i]; c && c->isActiveAndEnabled()) c->OnApplicationFocus(focus);
}

void Runtime::ApplicationPause(bool paused) {
  if (paused == applicationPaused_) return;
  // Set before the callbacks, so applicationPaused() already reads the new state inside them.
  applicationPaused_ = paused;
  for (size_t i = 0; i < live_.size(); ++i)
    if (Component* c = live_[i]; c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

// Unlike focus and pause, this also reaches disabled components and inactive objects, provided
// they have been woken.
void Runtime::ApplicationQuit() {
  CurrentScope current(this);
  for (size_t i = 0; i < live_.size(); ++i)
    if (Component* c = live_[i]; c && !c->destroyed_) c->OnApplicationQuit();
}

}  // namespace wf
