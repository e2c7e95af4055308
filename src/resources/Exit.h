// The exit of a level.
#pragma once
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// Completes the level when the ship touches it.
class Exit : public Component {
public:
  PrefabRef _fx;
  Ref<GameObject> _vibration;

  template <class F> static void Fields(F& f) {
    f.Add("_fx", &Exit::_fx);
    f.Add("_vibration", &Exit::_vibration);
  }
  /// Readies the effect template (FxManager::Warm).
  void Awake() override;
  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace wf
