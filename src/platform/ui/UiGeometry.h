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

// Each shape is written into `out` (emptied first), so a caller that keeps its
// buffers from frame to frame draws without allocating.

void RectPolygon(Vector2 min, Vector2 max, Polygon& out);
/// Corners rounded by `radius`, at most half the shorter side.
void RoundedRectPolygon(Vector2 min, Vector2 max, float radius, Polygon& out);
/// The ellipse inscribed in the box.
void EllipsePolygon(Vector2 min, Vector2 max, Polygon& out);
/// The ring inscribed in the box, `width` thick, as convex pieces: `out` is
/// resized to the number of pieces.
void RingPolygons(Vector2 min, Vector2 max, float width, std::vector<Polygon>& out);
/// Cuts a convex polygon down to its part inside the axis-aligned box
/// (Sutherland–Hodgman), in place.
void ClipToBox(Polygon& poly, Vector2 min, Vector2 max);
/// Adds a convex polygon as a triangle fan in one colour.
void FillConvex(DrawList& list, const Polygon& poly, Color colour);

}  // namespace wf::ui
