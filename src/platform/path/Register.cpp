// Scene-file names of this module's component types.
#include "platform/path/PathCreator.h"
#include "platform/scene/Fields.h"

namespace wf {

void RegisterPathTypes() { ComponentRegistry::Global().Register<PathCreator>("PathCreator"); }

}  // namespace wf
