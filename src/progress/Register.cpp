// Scene-file names of this module's component types, and the hooks through
// which the tanks and the exit (below) end a level.
#include "platform/scene/Fields.h"
#include "progress/GameManager.h"
#include "resources/ResourceHooks.h"

namespace wf {

void RegisterProgressTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<Loader>("Loader");
  r.Register<GameManager>("GameManager");
  ResourceHooks::gameOver = [](float delay) { GameManager::instance()->GameOver(delay); };
  ResourceHooks::completeLevel = [](float delay) { GameManager::instance()->CompleteLevel(delay); };
}

}  // namespace wf
