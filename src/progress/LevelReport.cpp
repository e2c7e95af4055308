/*
 * Turns report enums into names by table index, so table order must match enum values.
 */
#include "progress/LevelReport.h"

namespace wf {

const char* ToString(LevelState state) { return EnumNames<LevelState>::names[static_cast<size_t>(state)]; }
const char* ToString(ExitAction action) { return EnumNames<ExitAction>::names[static_cast<size_t>(action)]; }

}  // namespace wf
