// Flat shapes for UI drawing as convex polygons, clipped to boxes and filled
// into a DrawList. Internal to the UI module.
#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace wf {
class DrawList;
}

namespace wf::ui {

using Polygon = std::vector<Vector2>;

Polygon RectPolygon(Vector2 min, Vector2 max);
/// Corners rounded by `radius`, at most half the shorter side.
Polygon RoundedRectPolygon(Vector2 min, Vector2 max, float radius);
/// The ellipse inscribed in the box.
Polygon EllipsePolygon(Vector2 min, Vector2 max);
/// The ring inscribed in the box, `width` thick, as convex pieces.
std::vector<Polygon> RingPolygons(Vector2 min, Vector2 max, float width);
/// The part of a convex polygon inside the axis-aligned box (Sutherland–Hodgman).
Polygon ClipToBox(const Polygon& poly, Vector2 min, Vector2 max);
/// Adds a convex polygon as a triangle fan in one colour.
void FillConvex(DrawList& list, const Polygon& poly, Color colour);

}  // namespace wf::ui
