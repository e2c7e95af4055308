#include "app/GameTypes.h"

#include "platform/scene/Fields.h"

namespace wf {

void RegisterGameTypes() {
  RegisterPlatformTypes();
  // Each game module adds its own registration call here as it arrives.
}

}  // namespace wf
