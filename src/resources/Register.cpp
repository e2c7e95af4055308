// Scene-file names of this module's component types.
#include "platform/scene/Fields.h"
#include "resources/Tank.h"

namespace wf {

void RegisterResourcesTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<Tank>("Tank");
  r.Register<PlayerTank>("PlayerTank");
}

}  // namespace wf
