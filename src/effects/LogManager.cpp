#include "effects/LogManager.h"

namespace wf {

bool LogManager::Enabled = true;

}  // namespace wf
