// Scene-file names of this module's further component types.
#include "platform/scene/Fields.h"

namespace wf {

void RegisterAmbienceTypes() {}

}  // namespace wf
