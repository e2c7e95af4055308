// Tanks: every unit the game counts in a level (fuel, stars, health) lives in
// one. All changes go through Add, which clamps the content to 0…Volume and
// returns the change that really happened, so transfers between tanks neither
// create nor lose units.
#pragma once
#include <array>

#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

enum class UnitType { Fuel = 0, Stars = 1, Health = 2 };
template <> struct EnumNames<UnitType> { static constexpr std::array names{"Fuel", "Stars", "Health"}; };

class ITank {
public:
  virtual ~ITank() = default;
  /// Units held now.
  virtual int GetQuantity() const = 0;
  /// Pull strength of this tank in transfers between tanks.
  virtual int GetTraction() const = 0;
  /// Adds `value` (negative to remove); returns the signed number of units
  /// that really entered or left. `runFx` switches the visual effects.
  virtual int Add(int value, bool runFx) = 0;
  virtual UnitType GetUnitType() const = 0;
};

class Tank : public Component, public ITank {
public:
  int Volume = 100;
  int Quantity = 100;
  int Traction = 0;
  wf::UnitType UnitType = wf::UnitType::Fuel;
  PrefabRef _incrementFx;
  PrefabRef _decrementFx;
  PrefabRef _emptyFx;
  PrefabRef _fullFx;

  template <class F> static void Fields(F& f) {
    f.Add("Volume", &Tank::Volume).Range(0, 1000000);
    f.Add("Quantity", &Tank::Quantity).Range(0, 1000000);
    f.Add("Traction", &Tank::Traction).Range(-1000000, 1000000);
    f.Add("UnitType", &Tank::UnitType);
    f.Add("_incrementFx", &Tank::_incrementFx);
    f.Add("_decrementFx", &Tank::_decrementFx);
    f.Add("_emptyFx", &Tank::_emptyFx);
    f.Add("_fullFx", &Tank::_fullFx);
  }

  int GetQuantity() const override { return Quantity; }
  int GetTraction() const override { return Traction; }
  wf::UnitType GetUnitType() const override { return UnitType; }
  int Add(int change, bool runFx) override;
  /// Readies the effect templates (FxManager::Warm).
  void Awake() override;

protected:
  /// Plays the one effect template that the change calls for.
  void RunFx(int change);
};

/// One of the ship's tanks: plays haptics on every change, sends a collecting
/// animation to the HUD for every increase, stops the fuel bar's shake when
/// fuel arrives, and ends the attempt when health runs out.
class PlayerTank : public Tank {
public:
  PlayerTank() {
    Volume = 100;
    Quantity = 100;
  }
  int Initial = 100;
  Ref<GameObject> _incrementVibration;
  Ref<GameObject> _decrementVibration;
  Ref<GameObject> _emptyVibration;
  Ref<GameObject> _fullVibration;
  PrefabRef _collectingAnimation;

  template <class F> static void Fields(F& f) {
    Tank::Fields(f);
    f.Add("Initial", &PlayerTank::Initial).Range(-1000000, 1000000);
    f.Add("_incrementVibration", &PlayerTank::_incrementVibration);
    f.Add("_decrementVibration", &PlayerTank::_decrementVibration);
    f.Add("_emptyVibration", &PlayerTank::_emptyVibration);
    f.Add("_fullVibration", &PlayerTank::_fullVibration);
    f.Add("_collectingAnimation", &PlayerTank::_collectingAnimation);
  }

  /// The tank fills itself with Initial, effects off (haptics still play).
  void Awake() override;
  int Add(int change, bool runFx) override;

private:
  void RunEffects(int change);
  void RunSound(int change);
  bool filling_ = false;
};

/// The first player tank of `type` on `ship`, or null.
PlayerTank* FindPlayerTank(GameObject* ship, UnitType type);
/// The first player tank of `type` on the object tagged "Player", or null.
PlayerTank* FindPlayerTank(UnitType type);

}  // namespace wf
