// Feeders of the in-level displays. A display (IUnitUIController) only shows a
// value out of a total; the feeder on the same object decides what that is and
// writes it every frame, so the display always shows the latest frame.
#pragma once
#include "hud/UnitUIController.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "resources/StarsCollectingAnimation.h"
#include "resources/Tank.h"

namespace wf {

/// The display on `owner`'s object, kept with a checked reference to the
/// component behind it so that a destroyed display reads as null.
class UnitUIControllerLink {
public:
  /// Takes the first display on `go`; null when there is none.
  void Find(GameObject& go);
  IUnitUIController* get() const { return owner_ ? display_ : nullptr; }

private:
  Ref<Component> owner_;
  IUnitUIController* display_ = nullptr;
};

/// The player tank of `type` for the feeder `who`; warns (naming the feeder's
/// object) when the "Player" object has none or more than one, and takes the
/// first one there is.
PlayerTank* FindFeederTank(const Component& who, const char* feeder, UnitType type);

/// Copies one player tank into the display on its object: Total from the
/// tank's Volume, then Value from its Quantity, before the first frame and
/// every frame after.
class UnitHUD : public Component {
public:
  UnitType _unitType = UnitType::Fuel;

  template <class F> static void Fields(F& f) { f.Add("_unitType", &UnitHUD::_unitType); }

  void Awake() override;
  void Start() override;
  void Update() override { Refresh(); }

private:
  void Refresh();
  UnitUIControllerLink unitUIController_;
  Ref<PlayerTank> tank_;
};

/// Counts the stars whose collecting animation has landed, not the stars in
/// the tank, and shows that count out of the stars tank's Volume on the star
/// row on its object. Slots are handed out by Reserve when a flight starts.
class StarsHUD : public Component, public IStarsCounter {
public:
  /// Stars whose flight has landed.
  int Value() const { return value_; }
  /// Stars whose flight has started (landed ones included).
  int Reserved() const override { return reserved_; }
  /// One more star has landed.
  void Add() override { ++value_; }
  /// One more star is on its way; it flies to slot Reserved() + 1 (from 1),
  /// read before this call.
  void Reserve() override { ++reserved_; }
  /// The slot of the star row this HUD feeds: the row on its own object, or
  /// any row of the scene when its object has none.
  bool SlotPosition(int slot, Vector3& position, std::string& why) const override;

  void Awake() override;
  void Start() override;
  void Update() override { Refresh(); }

private:
  void Refresh();
  // Both start at 0 when the level's HUD is made and only grow. They are not
  // reset before the first frame: a flight that starts while the level loads
  // (a stars tank with an initial fill) has already reserved its slot.
  int value_ = 0;
  int reserved_ = 0;
  UnitUIControllerLink unitUIController_;
  Ref<PlayerTank> tank_;
};

}  // namespace wf
