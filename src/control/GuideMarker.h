// What the player sees of a guiding pull: a marker at the guide and a line from
// the ship to it, both shown only while guiding lasts. It listens to the same
// guiding events as the guiding processor and has no effect on play.
#pragma once
#include "control/GuidingDetectors.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class LineRenderer;

class GuideMarker : public Component {
public:
  /// Shown at the guide while guiding; may be empty.
  Ref<GameObject> _marker;

  template <class F> static void Fields(F& f) { f.Add("_marker", &GuideMarker::_marker); }

  /// Finds the line strip on this object and starts listening.
  void Awake() override;
  /// Finds the ship (tag "Player") and hides the marker.
  void Start() override;
  /// Puts the line between the ship and the guide.
  void LateUpdate() override;
  void OnDestroy() override;

  bool showing() const { return guiding_; }

private:
  Ref<LineRenderer> line_;
  Ref<GameObject> ship_;
  Vector2 guide_;
  bool guiding_ = false;
  Subscription guidingSub_, stoppedSub_;
};

}  // namespace wf
