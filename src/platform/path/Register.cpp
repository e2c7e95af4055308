// Scene-file names of this module's component types.
#include "platform/path/BezierPath.h"
#include "platform/scene/Fields.h"

namespace wf {

void RegisterPathTypes() { ComponentRegistry::Global().Register<BezierPath>("BezierPath"); }

}  // namespace wf
