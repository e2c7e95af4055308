#include "feedback/LogManager.h"

namespace wf {

bool LogManager::Enabled = true;

}  // namespace wf
