// Scene-file names of this module's component types, and the tap of every
// button of every scene.
#include "effects/Haptic.h"
#include "effects/SoundManager.h"
#include "platform/scene/Fields.h"

namespace wf {

void RegisterEffectsTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<Haptic>("Haptic");
  r.Register<CustomHaptic>("CustomHaptic");
  r.Register<UnitiVibration>("UnitiVibration");
  // Every button of every scene taps: hooked once with the game's types.
  SoundManager::Install();
}

}  // namespace wf
