// Scene-file names of this module's component types.
#include "hud/ColoredTextButton.h"
#include "hud/FuelBarUIController.h"
#include "hud/LevelStarsUIController.h"
#include "hud/ShakeUIElement.h"
#include "hud/UnitHUD.h"
#include "platform/scene/Fields.h"

namespace wf {


void RegisterHudTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<FuelBarUIController>("FuelBarUIController");
  r.Register<ShakeUIElement>("ShakeUIElement");
  r.Register<UnitHUD>("UnitHUD");
  r.Register<StarsHUD>("StarsHUD");
  r.Register<LevelStarsUIController>("LevelStarsUIController");
  r.Register<ColoredTextButton>("ColoredTextButton");
}

}  // namespace wf
