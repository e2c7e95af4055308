// Scene-file names of this module's component types.
#include "platform/scene/Fields.h"
#include "progress/GameManager.h"

namespace wf {

void RegisterProgressTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<Loader>("Loader");
  r.Register<GameManager>("GameManager");
}

}  // namespace wf
