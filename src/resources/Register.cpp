// Scene-file names of this module's component types.
#include "platform/scene/Fields.h"
#include "resources/Pickups.h"
#include "resources/Tank.h"

namespace wf {

void RegisterResourcesTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<Tank>("Tank");
  r.Register<PlayerTank>("PlayerTank");
  r.Register<UnitsChanger>("UnitsChanger");
  r.Register<UnitsGenerator>("UnitsGenerator");
  r.Register<Exit>("Exit");
  r.Register<Damage>("Damage");
}

}  // namespace wf
