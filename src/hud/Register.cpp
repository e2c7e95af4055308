// Scene-file names of this module's component types.
#include "hud/FuelBarUIController.h"
#include "hud/ShakeUIElement.h"
#include "platform/scene/Fields.h"

namespace wf {

void RegisterHudTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<FuelBarUIController>("FuelBarUIController");
  r.Register<ShakeUIElement>("ShakeUIElement");
}

}  // namespace wf
