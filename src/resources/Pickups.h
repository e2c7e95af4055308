// What levels place to change the player's resources and to end the level:
// pickups and hazards (a tank with a trigger), generators (a tank that refills
// on a wall-clock period) and the exit.
#pragma once
#include <optional>

#include "platform/core/Clock.h"
#include "resources/Tank.h"

namespace wf {

/// A pickup or a hazard: units flow from the tank with the lower traction to
/// the one with the higher, at most the difference of the tractions per contact.
class UnitsChanger : public Tank {
public:
  bool Disappearing = true;

  template <class F> static void Fields(F& f) {
    Tank::Fields(f);
    f.Add("Disappearing", &UnitsChanger::Disappearing);
  }
  void OnTriggerEnter2D(Collider2D& other) override;
};

/// Adds `value` units to the tank of its own object every `frequency`
/// milliseconds of wall-clock time (unaffected by the game's time scale).
class UnitsGenerator : public Component {
public:
  wf::UnitType UnitType = wf::UnitType::Fuel;
  int frequency = 100;
  int value = 1;
  /// When the next addition is due (local wall clock); none until the first frame.
  std::optional<DateTime> dateTime;

  template <class F> static void Fields(F& f) {
    f.Add("UnitType", &UnitsGenerator::UnitType);
    f.Add("frequency", &UnitsGenerator::frequency);
    f.Add("value", &UnitsGenerator::value);
  }
  void Awake() override;
  void Update() override;

private:
  ITank* tank = nullptr;
};

/// Completes the level when the ship touches it.
class Exit : public Component {
public:
  PrefabRef _fx;
  Ref<GameObject> _vibration;

  template <class F> static void Fields(F& f) {
    f.Add("_fx", &Exit::_fx);
    f.Add("_vibration", &Exit::_vibration);
  }
  void OnTriggerEnter2D(Collider2D& other) override;
};

/// Marks a hazard in a level; no behaviour of its own.
class Damage : public Component {};

}  // namespace wf
