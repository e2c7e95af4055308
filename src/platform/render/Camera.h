// The orthographic camera. The main camera is the active object tagged
// "MainCamera" that carries a Camera. Screen points are pixels with the origin at
// the bottom left and y up; world points are world units.
#pragma once
#include "platform/core/Object.h"

namespace wf {

class Camera : public Component {
public:
  /// Half the visible height, in world units.
  float orthographicSize = 5.0f;
  Color backgroundColor{0.02f, 0.02f, 0.06f, 1};

  template <class F> static void Fields(F& f) {
    f.Add("orthographicSize", &Camera::orthographicSize);
    f.Add("backgroundColor", &Camera::backgroundColor);
  }

  /// The first active camera on an object tagged "MainCamera", or null.
  static Camera* main();

  /// Screen width over height.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  /// Screen pixels to world units; z of the result is the camera's z + screen.z.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// World units to screen pixels; z of the result is the distance along the view.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// World units per screen pixel.
  float WorldUnitsPerPixel() const;
};

}  // namespace wf
