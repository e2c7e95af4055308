// Scene-file names of this module's component types.
#include "platform/host/Hosts.h"
#include "platform/scene/Fields.h"
#include "resources/Damage.h"
#include "resources/Exit.h"
#include "resources/FuelCollectingAnimation.h"
#include "resources/StarsCollectingAnimation.h"
#include "resources/Tank.h"
#include "resources/UnitsChanger.h"
#include "resources/UnitsGenerator.h"

namespace wf {

void RegisterResourcesTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<Tank>("Tank");
  r.Register<PlayerTank>("PlayerTank");
  r.Register<UnitsChanger>("UnitsChanger");
  r.Register<UnitsGenerator>("UnitsGenerator");
  r.Register<Exit>("Exit");
  r.Register<Damage>("Damage");
  r.Register<FuelCollectingAnimation>("FuelCollectingAnimation");
  r.Register<StarsCollectingAnimation>("StarsCollectingAnimation");
  // Dumps show what every tank holds ("tanks": {"Fuel": 87}), so tools and
  // the browser's tests can see fuel spent and stars taken.
  static bool dumped = false;
  if (!dumped) {
    dumped = true;
    AddDumpExtension([](GameObject& go, nlohmann::json& entry) {
      for (Tank* tank : go.GetComponents<Tank>())
        entry["tanks"][std::string(EnumNames<UnitType>::names[static_cast<size_t>(tank->GetUnitType())])] =
            tank->GetQuantity();
    });
  }
}

}  // namespace wf
