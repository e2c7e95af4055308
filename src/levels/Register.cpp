// Scene-file names of this module's component types.
#include "levels/LevelArea.h"
#include "platform/scene/Fields.h"

namespace wf {

void RegisterLevelsTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<LevelArea>("LevelArea");
}

}  // namespace wf
