#include "hud/UnitHUD.h"

#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"

namespace wf {

void UnitUIControllerLink::Find(GameObject& go) {
  display_ = go.GetComponent<IUnitUIController>();
  owner_ = dynamic_cast<Component*>(display_);
}

PlayerTank* FindFeederTank(const Component& who, const char* feeder, UnitType type) {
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
  unitUIController.Find(gameObject());
  if (!unitUIController.get()) Debug::LogWarning("UnitHUD on '" + name() + "': no display on its object");
}

void UnitHUD::Start() {
  _tank = FindFeederTank(*this, "UnitHUD", _unitType);
  Refresh();
}

void UnitHUD::Refresh() {
  IUnitUIController* display = unitUIController.get();
  PlayerTank* tank = _tank.get();
  if (!display || !tank) return;
  display->SetTotal(tank->Volume);
  display->SetValue(tank->Quantity);
}

void StarsHUD::Awake() {
  unitUIController.Find(gameObject());
  if (!unitUIController.get()) Debug::LogWarning("StarsHUD on '" + name() + "': no display on its object");
}

void StarsHUD::Start() {
  _tank = FindFeederTank(*this, "StarsHUD", UnitType::Stars);
  IUnitUIController* display = unitUIController.get();
  if (display && _tank) display->SetTotal(_tank->Volume);
}

void StarsHUD::Refresh() {
  IUnitUIController* display = unitUIController.get();
  PlayerTank* tank = _tank.get();
  if (!display || !tank) return;
  display->SetTotal(tank->Volume);
  display->SetValue(value_);
}

}  // namespace wf
