// Scene-file names of this module's component types.
#include "platform/scene/Fields.h"

namespace wf {

void RegisterProgressTypes() {}

}  // namespace wf
