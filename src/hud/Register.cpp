// Scene-file names of this module's component types.
#include "hud/ColoredTextButton.h"
#include "hud/FuelBarUIController.h"
#include "hud/LevelStarsUIController.h"
#include "hud/ShakeUIElement.h"
#include "hud/UnitHUD.h"
#include "platform/scene/Fields.h"

namespace wf {

// The button's transition field needs its names here too; this must stay
// token for token the same as the UI module's own.
template <> struct EnumNames<Transition> {
  static constexpr std::array names{"None", "ColorTint"};
};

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
