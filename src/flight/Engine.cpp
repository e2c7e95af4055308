#include "flight/Engine.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "effects/FxManager.h"
#include "effects/Haptic.h"
#include "effects/SoundManager.h"
#include "flight/ControlSchemes.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Runtime.h"
#include "resources/ResourceHooks.h"
#include "resources/Tank.h"

namespace wf {

void Engine::Awake() {
  FxManager::Warm(_fx);
  if (FuelConsumptionRatio < 1) {
    Debug::LogWarning("Engine on '" + gameObject().name + "': FuelConsumptionRatio " +
                      std::to_string(FuelConsumptionRatio) + " is below 1; using 1");
    FuelConsumptionRatio = 1;
  }
}

void Engine::Start() {
  Runtime* rt = Runtime::Current();
  if (auto* sling = rt->FindObjectOfType<ISlingshotForceProcessor>()) {
    slingshotMotionControl_ = sling;
    slingshotOwner_ = dynamic_cast<Component*>(sling);
  }
  if (auto* swipe = rt->FindObjectOfType<ISwipeForceProcessor>()) {
    swipeMotionControl_ = swipe;
    swipeOwner_ = dynamic_cast<Component*>(swipe);
  }
  if (auto* guiding = rt->FindObjectOfType<IGuidingForceProcessor>()) {
    guidingMotionControl_ = guiding;
    guidingOwner_ = dynamic_cast<Component*>(guiding);
  }
  if (auto* t = GetComponent<ITank>()) {
    tank_ = t;
    tankOwner_ = dynamic_cast<Component*>(t);
  }
}

ITank* Engine::tank() const { return tankOwner_ ? tank_ : nullptr; }

// A ship without a fuel tank flies as if the tank were empty.
int Engine::TankQuantity() const {
  ITank* t = tank();
  return t ? t->GetQuantity() : 0;
}

Vector2 Engine::Get() {
  // One scheme only, in this order: a scene with a slingshot never spends the
  // swipe queue or the guiding pull. Every kick queued since the last step is
  // paid here, oldest first, each seeing the tank the previous one left.
  auto drain = [this](std::deque<Vector2>& kicks) {
    Vector2 total;
    while (!kicks.empty()) {
      Vector2 kick = kicks.front();
      kicks.pop_front();
      total += Energize(kick);
    }
    return total;
  };
  if (slingshotOwner_) return drain(slingshotMotionControl_->KickQueue());
  if (swipeOwner_) return drain(swipeMotionControl_->KickQueue());
  if (guidingOwner_ && guidingMotionControl_->IsGuiding()) {
    auto* body = GetComponent<Rigidbody2D>();
    Vector2 p = body ? body->position() : Vector2(transform().position());
    return Energize(guidingMotionControl_->GetGuidingForce(p));
  }
  return {};
}

float Engine::GetMaxForceAvailable() const {
  // Whole-number product first, then a float; 64 bits so a large tank cannot overflow.
  int64_t force = static_cast<int64_t>(TankQuantity()) * FuelConsumptionRatio;
  return static_cast<float>(std::max<int64_t>(force, minForce));
}

int Engine::GetFuelRequired(float kickForce) const {
  // A length that is not a number costs nothing; one beyond the int range costs
  // the most an int holds (more than any tank).
  if (!(kickForce >= 0)) return 0;
  double whole = std::floor(static_cast<double>(kickForce));
  if (whole >= static_cast<double>(std::numeric_limits<int>::max())) whole = std::numeric_limits<int>::max();
  return static_cast<int>(whole) / std::max(FuelConsumptionRatio, 1);
}

Vector2 Engine::Energize(Vector2 kick) {
  ITank* t = tank();
  int quantity = TankQuantity();
  Sfx sound = Sfx::Kick;
  if (quantity < 1) {
    // Empty tank: a fixed small force in the kick's direction, for free.
    kick = kick.normalized() * static_cast<float>(minForce);
    ResourceHooks::ShakeFuelBar();
    sound = Sfx::FuelEmpty;
  } else {
    int fuel = GetFuelRequired(kick.magnitude());
    if (quantity <= fuel) ResourceHooks::ShakeFuelBar();
    if (quantity < fuel) {
      // Cut to the force that the remaining fuel buys.
      fuel = quantity;
      kick = (kick.normalized() * static_cast<float>(fuel)) * static_cast<float>(FuelConsumptionRatio);
      sound = Sfx::KickShort;
    }
    // Called for a free kick too: the tank decides what a change of 0 plays.
    t->Add(-fuel, true);
  }
  RunFxAndVibration(kick, sound);
  return kick;
}

void Engine::RunFxAndVibration(Vector2 kick, Sfx sound) {
  if (kick.magnitude() > 0) {
    FxManager::RunFx(_fx, transform().position());
    VibrationManager::Run(_vibration);
    SoundManager::Play(sound);
  }
}

}  // namespace wf
