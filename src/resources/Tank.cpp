#include "resources/Tank.h"

#include "effects/FxManager.h"
#include "effects/Haptic.h"
#include "effects/SoundManager.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneLoader.h"
#include "resources/ResourceHooks.h"
#include "resources/UnitCollectingAnimation.h"

namespace wf {

int Tank::Add(int change, bool runFx) {
  // In 64 bits: a change near the limits of an int must not wrap.
  const int64_t sum = static_cast<int64_t>(Quantity) + change;
  int64_t real = change;
  if (sum < 0) real = -static_cast<int64_t>(Quantity);
  else if (sum > Volume) real = static_cast<int64_t>(Volume) - Quantity;
  Quantity = static_cast<int>(Quantity + real);
  if (runFx) RunFx(static_cast<int>(real));
  return static_cast<int>(real);
}

void Tank::Awake() {
  for (const PrefabRef* fx : {&_incrementFx, &_decrementFx, &_emptyFx, &_fullFx}) FxManager::Warm(*fx);
}

void Tank::RunFx(int change) {
  // The first rule that applies plays; an unset full or empty template lets
  // the change fall through to the increment and decrement rules.
  Vector3 at = transform().position();
  if (Quantity >= Volume && _fullFx) FxManager::RunFx(_fullFx, at);
  else if (Quantity <= 0 && _emptyFx) FxManager::RunFx(_emptyFx, at);
  else if (change > 0) FxManager::RunFx(_incrementFx, at);
  else if (change < 0) FxManager::RunFx(_decrementFx, at);
}

void PlayerTank::Awake() {
  Tank::Awake();
  FxManager::Warm(_collectingAnimation, 2);  // a flight lasts well under a second
  // The first fill is the level's start, not a pickup: no sound.
  filling_ = true;
  Add(Initial, false);
  filling_ = false;
}

int PlayerTank::Add(int change, bool runFx) {
  int real = Tank::Add(change, runFx);
  RunEffects(real);
  // Checked on every change, a zero change included.
  if (UnitType == wf::UnitType::Health && Quantity <= 0) {
    // The failure moment (burst, "Ship lost", the pull given up) while the
    // ship is still there to burst.
    ResourceHooks::ShipLost(gameObject());
    gameObject().SetActive(false);
    ResourceHooks::GameOver(1.0f);
  }
  return real;
}

void PlayerTank::RunSound(int change) {
  if (filling_ || change == 0) return;
  if (change > 0) {
    SoundManager::PlayPickup(static_cast<int>(UnitType));
  } else if (UnitType == wf::UnitType::Health) {
    SoundManager::Play(Quantity <= 0 ? Sfx::ShipLost : Sfx::Hit);
  } else if (UnitType == wf::UnitType::Fuel && Quantity <= 0) {
    // Fuel leaves the tank only to pay a kick, whose own sound has played.
    SoundManager::Play(Sfx::FuelEmpty);
  }
}

void PlayerTank::RunEffects(int change) {
  RunSound(change);
  if (change > 0) {
    VibrationManager::Run(_incrementVibration);
    if (UnitType == wf::UnitType::Fuel) {
      // Fuel arriving ends the shake the engine starts when fuel runs short.
      ResourceHooks::StopFuelBarShake();
    }
    // One collecting animation per increase, whatever its size.
    if (_collectingAnimation) {
      if (GameObject* hud = FindWithTag("HUD")) {
        GameObject* made = Instantiate(_collectingAnimation, &hud->transform());
        if (made)
          if (auto* anim = made->GetComponent<IUnitCollectingAnimation>()) anim->Show(transform().position());
      }
    }
  } else if (change < 0) {
    VibrationManager::Run(_decrementVibration);
  }
  if (Quantity >= Volume) VibrationManager::Run(_fullVibration);
  else if (Quantity <= 0) VibrationManager::Run(_emptyVibration);
}

PlayerTank* FindPlayerTank(GameObject* ship, wf::UnitType type) {
  if (!ship) return nullptr;
  PlayerTank* found = nullptr;
  ship->ForEachComponent<PlayerTank>([&](PlayerTank& t) {
    if (!found && t.UnitType == type) found = &t;
  });
  return found;
}

PlayerTank* FindPlayerTank(wf::UnitType type) { return FindPlayerTank(FindWithTag("Player"), type); }

}  // namespace wf
