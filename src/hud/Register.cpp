// Scene-file names of this module's component types.
#include "hud/ColoredTextButton.h"
#include "hud/EdgeMarkers.h"
#include "hud/FitInParent.h"
#include "hud/FuelBarUIController.h"
#include "hud/HudLayout.h"
#include "hud/LevelStarsUIController.h"
#include "hud/PauseMenu.h"
#include "hud/ShakeUIElement.h"
#include "hud/ShipLost.h"
#include "hud/StackLayout.h"
#include "hud/TryAgainPrompt.h"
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
  r.Register<PauseMenu>("PauseMenu");
  r.Register<PauseButton>("PauseButton");
  r.Register<FitInParent>("FitInParent");
  r.Register<HudLayout>("HudLayout");
  r.Register<StackLayout>("StackLayout");
  r.Register<TryAgainPrompt>("TryAgainPrompt");
  r.Register<ShipLost>("ShipLost");
  r.Register<EdgeMarkers>("EdgeMarkers");
}

}  // namespace wf
