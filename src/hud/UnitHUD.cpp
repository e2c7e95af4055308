/*
 * Connects the player's tanks to the displays on the HUD. In Awake each feeder finds the display
 * on its own object, in Start the matching tank on the ship, and Refresh then copies the numbers
 * across every frame. A missing display or tank is warned about once and turns Refresh into a
 * no-op. UnitHUD shows what the tank holds, while StarsHUD shows its own count of landed stars.
 */
#include "hud/UnitHUD.h"

#include "hud/LevelStarsUIController.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

namespace wf {

void UnitUIControllerLink::Find(GameObject& go) {
  display_ = go.GetComponent<IUnitUIController>();
  // A display that is not also a Component leaves owner_ null, and get() then returns null even
  // though display_ is set.
  owner_ = dynamic_cast<Component*>(display_);
}

PlayerTank* FindFeederTank(const Component& who, const char* feeder, UnitType type) {
  // Indexed by the enumerator's value, so the names must stand in the order of UnitType.
  const char* typeName = EnumNames<UnitType>::names[static_cast<size_t>(type)];
  GameObject* ship = FindWithTag("Player");
  int count = 0;
  if (ship)
    for (PlayerTank* t : ship->GetComponents<PlayerTank>())
      if (t->UnitType == type) ++count;
  if (count != 1)
    Debug::LogWarning(std::string(feeder) + " on '" + who.name() + "': the object tagged \"Player\" has " +
                      std::to_string(count) + " player tanks of type " + typeName + ", expected one" +
                      (count == 0 ? "; the display is left as it is" : "; the first one is shown"));
  return FindPlayerTank(ship, type);
}

void UnitHUD::Awake() {
  unitUIController_.Find(gameObject());
  if (!unitUIController_.get()) Debug::LogWarning("UnitHUD on '" + name() + "': no display on its object");
}

void UnitHUD::Start() {
  tank_ = FindFeederTank(*this, "UnitHUD", _unitType);
  Refresh();
}

void UnitHUD::Refresh() {
  IUnitUIController* display = unitUIController_.get();
  PlayerTank* tank = tank_.get();
  if (!display || !tank) return;
  display->SetTotal(tank->Volume);
  display->SetValue(tank->Quantity);
}

bool StarsHUD::SlotPosition(int slot, Vector3& position, std::string& why) const {
  // The row on this object is preferred; the search through the scene is only the fallback.
  const LevelStarsUIController* row = GetComponent<LevelStarsUIController>();
  if (!row) row = FindObjectOfType<LevelStarsUIController>();
  if (!row) {
    why = "no LevelStarsUIController in the scene to fly to";
    return false;
  }
  position = row->GetUIElementPosition(slot);
  return true;
}

void StarsHUD::Awake() {
  unitUIController_.Find(gameObject());
  if (!unitUIController_.get()) Debug::LogWarning("StarsHUD on '" + name() + "': no display on its object");
}

void StarsHUD::Start() {
  tank_ = FindFeederTank(*this, "StarsHUD", UnitType::Stars);
  IUnitUIController* display = unitUIController_.get();
  // Only the total is written here; the count follows with the first Refresh.
  if (display && tank_) display->SetTotal(tank_->Volume);
}

void StarsHUD::Refresh() {
  IUnitUIController* display = unitUIController_.get();
  PlayerTank* tank = tank_.get();
  if (!display || !tank) return;
  // Written again every frame, so a change of the tank's Volume reaches the row.
  display->SetTotal(tank->Volume);
  // With 3 stars in the tank and one still flying, this shows 2.
  display->SetValue(value_);
}

}  // namespace wf
