// Scene-file names of the collecting animations.
#include "platform/scene/Fields.h"
#include "resources/FuelCollectingAnimation.h"
#include "resources/StarsCollectingAnimation.h"

namespace wf {

void RegisterCollectingTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<FuelCollectingAnimation>("FuelCollectingAnimation");
  r.Register<StarsCollectingAnimation>("StarsCollectingAnimation");
}

}  // namespace wf
