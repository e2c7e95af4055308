// Hazards of a level.
#pragma once
#include "platform/core/Object.h"

namespace wf {

/// Marks a hazard in a level; no behaviour of its own.
class Damage : public Component {};

}  // namespace wf
