// The ship's engine: its only local force source. Every physics step it takes
// the kicks the active control scheme queued since the last step, pays each one
// with fuel from the ship's fuel tank, cuts a kick down to what the fuel buys,
// and returns their sum. With an empty tank a kick still gives a small fixed
// force. Running short of fuel shakes the fuel bar, the player's only warning.
#pragma once
#include "effects/SoundManager.h"
#include "flight/Forces.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class ITank;
class ISlingshotForceProcessor;
class ISwipeForceProcessor;
class IGuidingForceProcessor;

class Engine : public Component, public IForceSource {
public:
  /// Force of a kick made with an empty tank, and the least force that
  /// GetMaxForceAvailable reports, force units.
  static constexpr int minForce = 250;

  /// Units of force that one unit of fuel buys (at least 1; a smaller value in
  /// a scene file is raised to 1 with a warning, since every cost divides by it).
  int FuelConsumptionRatio = 100;
  /// Effect played at the ship for every kick that yields a force; may be empty.
  PrefabRef _fx;
  /// Object with a haptic, run for every kick that yields a force; may be empty.
  Ref<GameObject> _vibration;

  template <class F> static void Fields(F& f) {
    f.Add("FuelConsumptionRatio", &Engine::FuelConsumptionRatio);
    f.Add("_fx", &Engine::_fx);
    f.Add("_vibration", &Engine::_vibration);
  }

  void Awake() override;
  /// Finds the control schemes of the scene and the fuel tank on this object.
  void Start() override;

  /// The step's force, force units. Serves one control scheme only: the
  /// slingshot if the scene has one, else the swipe control, else the guiding
  /// control while it guides. Empties the served kick queue, so the force
  /// driver calls it exactly once per physics step.
  Vector2 Get() override;

  /// The greatest force the fuel can buy: tank quantity × FuelConsumptionRatio
  /// (whole numbers), but never less than minForce. Force units.
  float GetMaxForceAvailable() const;
  /// Fuel units a kick of length `kickForce` costs: ⌊kickForce⌋ divided by
  /// FuelConsumptionRatio in whole numbers (the remainder is free).
  int GetFuelRequired(float kickForce) const;

  /// The fuel tank found before the first frame (the first tank on this
  /// object), or null.
  ITank* tank() const;

private:
  Vector2 Energize(Vector2 kick);
  void RunFxAndVibration(Vector2 kick, Sfx sound);
  int TankQuantity() const;

  // Interfaces are held with their component so a destroyed one reads as absent.
  ISlingshotForceProcessor* slingshotMotionControl_ = nullptr;
  Ref<Component> slingshotOwner_;
  ISwipeForceProcessor* swipeMotionControl_ = nullptr;
  Ref<Component> swipeOwner_;
  IGuidingForceProcessor* guidingMotionControl_ = nullptr;
  Ref<Component> guidingOwner_;
  ITank* tank_ = nullptr;
  Ref<Component> tankOwner_;
};

}  // namespace wf
