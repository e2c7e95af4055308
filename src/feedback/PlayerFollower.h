// One of the two camera followers of a level (the other is FixedScroll; a
// scene uses one or the other): hands the ship to the follow camera on its own
// object, which moves the main camera in LateUpdate.
#pragma once
#include "platform/core/Object.h"

namespace wf {

class PlayerFollower : public Component {
public:
  /// Sets the follow camera on its own object to follow the object tagged "Player".
  void Start() override;
};

}  // namespace wf
