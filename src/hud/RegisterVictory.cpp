// Scene-file names of the victory screen's and the HUD restart button's types.
#include "hud/Overlay.h"
#include "hud/RestartLevelButton.h"
#include "hud/ResultStarsUIController.h"
#include "hud/VictoryScreenController.h"
#include "platform/scene/Fields.h"

namespace wf {

void RegisterVictoryTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<Overlay>("Overlay");
  r.Register<VictoryScreenController>("VictoryScreenController");
  r.Register<ResultStarsUIController>("ResultStarsUIController");
  r.Register<ResultStar>("ResultStar");
  r.Register<RestartLevelButton>("RestartLevelButton");
}

}  // namespace wf
