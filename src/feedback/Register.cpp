// Scene-file names of this module's component types.
#include "feedback/Haptic.h"
#include "platform/scene/Fields.h"

namespace wf {

void RegisterFeedbackTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<Haptic>("Haptic");
  r.Register<CustomHaptic>("CustomHaptic");
  r.Register<UnitiVibration>("UnitiVibration");
}

}  // namespace wf
