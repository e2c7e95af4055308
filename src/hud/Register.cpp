// Scene-file names of this module's component types, and the hooks through
// which the tanks, the engine and the controls (below) reach the HUD.
#include "control/ControlHooks.h"
#include "hud/ColoredTextButton.h"
#include "hud/EdgeMarkers.h"
#include "hud/FaderPanel.h"
#include "hud/FitInParent.h"
#include "hud/FuelBarUIController.h"
#include "hud/FuelEstimationHUD.h"
#include "hud/HudLayout.h"
#include "hud/LevelStarsUIController.h"
#include "hud/Overlay.h"
#include "hud/PauseMenu.h"
#include "hud/RestartLevelButton.h"
#include "hud/ResultStarsUIController.h"
#include "hud/ShakeUIElement.h"
#include "hud/ShipLost.h"
#include "hud/StackLayout.h"
#include "hud/TryAgainPrompt.h"
#include "hud/UnitHUD.h"
#include "hud/VictoryScreenController.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Runtime.h"
#include "resources/ResourceHooks.h"

namespace wf {

// Fills the global component registry and points the hooks at HUD code. The string is the name a
// scene file uses for the type, so changing one breaks the scenes that carry it. Overlay,
// VictoryScreenController, ResultStarsUIController, ResultStar and RestartLevelButton are
// registered under the same names in RegisterVictoryTypes, so a change to one of them belongs in
// both places.
void RegisterHudTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<FuelBarUIController>("FuelBarUIController");
  r.Register<FuelEstimationHUD>("FuelEstimationHUD");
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
  r.Register<Overlay>("Overlay");
  r.Register<VictoryScreenController>("VictoryScreenController");
  r.Register<ResultStarsUIController>("ResultStarsUIController");
  r.Register<ResultStar>("ResultStar");
  r.Register<RestartLevelButton>("RestartLevelButton");
  r.Register<FaderPanel>("FaderPanel");

  // None of the hooks captures anything: each looks up its objects when called, so one assignment
  // serves every level and no pointer into an unloaded scene is kept.
  ResourceHooks::shipLost = [](GameObject& ship) { ShipLost::Play(ship); };
  // Does nothing when the scene has no fuel bar or the bar has no enclosing shake. Repeated calls
  // are fine, because Shake restarts from the rest position.
  ResourceHooks::shakeFuelBar = [] {
    if (auto* bar = FindObjectOfType<FuelBarUIController>())
      if (ShakeUIElement* shake = bar->EnclosingShake()) shake->Shake();
  };
  // Kills the tween directly, which is just what ShakeUIElement::Stop does.
  ResourceHooks::stopFuelBarShake = [] {
    if (auto* bar = FindObjectOfType<FuelBarUIController>())
      if (ShakeUIElement* shake = bar->EnclosingShake()) shake->_animation.Kill(false);
  };
  // Keeps the controls free of any dependency on PauseMenu.
  ControlHooks::isGamePaused = [] { return PauseMenu::IsGamePaused(); };
}

}  // namespace wf
