// The engine's component types, as scene files name them: each engine module
// registers its own in its Register.cpp; the hosts, above every module, call
// them all.
#include "platform/scene/Fields.h"

namespace wf {

void RegisterPhysicsTypes();
void RegisterRenderTypes();
void RegisterUiTypes();
void RegisterTweenTypes();
void RegisterAnimTypes();
void RegisterPathTypes();
void RegisterRigTypes();
void RegisterHapticsTypes();

void RegisterPlatformTypes() {
  auto& r = ComponentRegistry::Global();
  // Everything registered from here is one of the engine's own components.
  ComponentRegistry::EngineScope engine(r);
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterTweenTypes();
  RegisterAnimTypes();
  RegisterPathTypes();
  RegisterRigTypes();
  RegisterHapticsTypes();
}

}  // namespace wf
