// The level map's camera: frames the map's height, starts on the current
// level's galaxy and follows the finger when the player drags the map. A press
// on a galaxy that turns into a drag scrolls instead of starting the level.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/ui/EventSystem.h"

namespace wf {

class LevelsRenderer;

/// On the object of the map's LevelsRenderer (it finds the map's galaxies
/// there). Moves the main camera.
class MapScroller : public Component, public IDragHandler {
public:
  /// Map units of space kept left and right of the outermost galaxies, and
  /// above and below them (room for the scene's title and buttons).
  float margin = 3;
  float marginTop = 3;
  float marginBottom = 3;
  /// Bounds of the camera's orthographic size when it frames the map's height.
  float minSize = 6;
  float maxSize = 14;

  template <class F> static void Fields(F& f) {
    f.Add("margin", &MapScroller::margin);
    f.Add("marginTop", &MapScroller::marginTop);
    f.Add("marginBottom", &MapScroller::marginBottom);
    f.Add("minSize", &MapScroller::minSize);
    f.Add("maxSize", &MapScroller::maxSize);
  }

  /// Frames the map (the galaxies exist by now: the map is built on waking),
  /// puts the current level in view and spreads a drag area under the map.
  void Start() override;

  void OnBeginDrag(Vector2 pressPoint, Vector2 screenPoint) override;
  void OnDrag(Vector2 screenPoint) override;
  void OnEndDrag(Vector2 screenPoint) override;

  /// The world rectangle the camera's view stays inside.
  Vector2 boundsMin() const { return min_; }
  Vector2 boundsMax() const { return max_; }

private:
  /// Keeps the view inside the bounds, or centred on an axis the view is wider than.
  void Clamp();

  Vector2 min_, max_;
  Vector2 last_;
};

}  // namespace wf
