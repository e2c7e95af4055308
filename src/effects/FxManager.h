// Spawned visual effects: a template chosen by the level designer, created
// where a game event happened and removed after a fixed lifetime.
#pragma once
#include "platform/core/Math.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class FxManager {
public:
  /// Every spawned effect is destroyed this many seconds of game time after it
  /// was created, whatever it is doing then.
  static constexpr float kLifetime = 5.0f;
  /// Instances of each effect readied by Warm: in the winning runs of every
  /// level at most three of one template are in play at once (a kick or a
  /// pickup every second or two, each effect living kLifetime).
  static constexpr int kWarmInstances = 3;

  /// Creates `fx` at `position` at the top of the scene (no parent) and
  /// destroys it kLifetime seconds later. An empty template does nothing.
  /// Returns the created object (null for an empty template).
  static GameObject* RunFx(const PrefabRef& fx, Vector3 position);
  /// Readies `fx` for play: an instance is built now, outside the world, and
  /// recycled by RunFx, so that spawning it in flight allocates nothing.
  /// Spawners call this when they wake (the level's loading frame). A template
  /// that cannot be recycled is left to RunFx as it is. Empty: nothing.
  static void Warm(const PrefabRef& fx, int instances = kWarmInstances);
};

}  // namespace wf
