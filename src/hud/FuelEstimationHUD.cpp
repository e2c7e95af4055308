#include "hud/FuelEstimationHUD.h"

#include "control/SlingshotForceProcessor.h"
#include "flight/Engine.h"
#include "hud/UnitUIController.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "resources/Tank.h"

namespace wf {

void FuelEstimationHUD::Awake() {
  if (auto* display = GetComponent<IUnitUIController>()) {
    unitUIController_ = display;
    displayOwner_ = dynamic_cast<Component*>(display);
  }
  engine_ = FindObjectOfType<Engine>();
  slingshotForceProcessor_ = FindObjectOfType<SlingshotForceProcessor>();
}

void FuelEstimationHUD::Start() {
  // Only the slingshot prepares a kick before paying for it. The swipe pays at
  // the flick and the guiding pull pays as it goes, so in their levels there is
  // nothing to preview and the estimate hides, leaving the bar alone.
  if (!slingshotForceProcessor_) {
    gameObject().SetActive(false);
    return;
  }
  tank_ = FindPlayerTank(UnitType::Fuel);
  Refresh();
}

void FuelEstimationHUD::Update() { Refresh(); }

int FuelEstimationHUD::Estimate() const {
  const PlayerTank* tank = tank_.get();
  if (!tank) return 0;
  const SlingshotForceProcessor* sling = slingshotForceProcessor_.get();
  const Engine* engine = engine_.get();
  if (!sling || !engine) return tank->Quantity;
  return tank->Quantity - engine->GetFuelRequired(sling->CalculateKickForce().magnitude());
}

void FuelEstimationHUD::Refresh() {
  IUnitUIController* display = displayOwner_ ? unitUIController_ : nullptr;
  const PlayerTank* tank = tank_.get();
  if (!display || !tank) {
    // A level is expected to give the HUD both; say once what is missing.
    if (!warned_)
      Debug::LogWarning(
          "FuelEstimationHUD on '" + gameObject().name +
          "': " + (!display ? "no display on its object" : "no Fuel player tank on the object tagged \"Player\"") +
          "; the estimate is not shown");
    warned_ = true;
    return;
  }
  display->SetTotal(tank->Volume);
  display->SetValue(Estimate());
}

}  // namespace wf
