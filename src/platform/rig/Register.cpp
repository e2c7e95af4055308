// Scene-file names of this module's component types.
#include "platform/rig/FollowCamera.h"
#include "platform/scene/Fields.h"

namespace wf {

void RegisterRigTypes() { ComponentRegistry::Global().Register<FollowCamera>("FollowCamera"); }

}  // namespace wf
