// Edge markers: every star still to take and the exit, when it is off screen or
// under the HUD, gets a marker at the edge of the free playfield with an arrow
// pointing at it. A target under the HUD is marked just below the HUD, right
// under it; one off screen where the line from the playfield's centre to it
// leaves the playfield. Markers on one edge keep apart.
#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// On the HUD's "Edge Markers" object, a full-screen rectangle; the markers are
/// made as its children from the two templates.
class EdgeMarkers : public Component {
public:
  /// Marker templates: a badge with an icon and a child "Arrow" that turns
  /// towards the target (its art points right at rotation 0).
  PrefabRef _starMarker;
  PrefabRef _exitMarker;
  /// Canvas units between a marker's centre and the edge of the free playfield.
  float _inset = 56;
  /// Canvas units from the badge's centre to the arrow's.
  float _arrowDistance = 46;
  /// Canvas units between the centres of two markers on one edge.
  float _spacing = 84;
  /// World units around a target's centre that must be in view for it to
  /// count as seen.
  float _targetRadius = 0.5f;

  template <class F> static void Fields(F& f) {
    f.Add("_starMarker", &EdgeMarkers::_starMarker);
    f.Add("_exitMarker", &EdgeMarkers::_exitMarker);
    f.Add("_inset", &EdgeMarkers::_inset);
    f.Add("_arrowDistance", &EdgeMarkers::_arrowDistance);
    f.Add("_spacing", &EdgeMarkers::_spacing);
    f.Add("_targetRadius", &EdgeMarkers::_targetRadius);
  }

  /// After the camera has moved for the frame.
  void LateUpdate() override;

  struct Marker {
    Ref<GameObject> target;
    Ref<GameObject> marker;
    bool exit = false;
  };
  const std::vector<Marker>& markers() const { return markers_; }
  /// The marker shown for `target` now, or null.
  GameObject* MarkerFor(const GameObject& target) const;

private:
  Marker* Find(const GameObject& target);
  std::vector<Marker> markers_;
};

}  // namespace wf
