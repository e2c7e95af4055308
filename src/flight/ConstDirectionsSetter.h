// Trigger zones that set the direction in which the ship follows guide paths.
#pragma once
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// A trigger zone that gives a passing ship its path direction; leaving the
/// zone changes nothing.
class ConstDirectionsSetter : public Component {
public:
  /// The value given to the ship's ReversedPathDirection.
  bool ReverceDirection = false;

  template <class F> static void Fields(F& f) { f.Add("ReverceDirection", &ConstDirectionsSetter::ReverceDirection); }

  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace wf
