// Scene-file names of this module's component types.
#include "platform/anim/Animator.h"
#include "platform/scene/Fields.h"

namespace wf {

// State behaviours are registered by the modules that define them, in
// BehaviourRegistry::Global(), next to their component types.
void RegisterAnimTypes() { ComponentRegistry::Global().Register<Animator>("Animator"); }

}  // namespace wf
