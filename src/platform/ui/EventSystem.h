// The pointer in the UI: raycasts that list the UI elements under a screen
// point, and the routing of the primary pointer (mouse left button or first
// touch) to buttons, sliders and scroll views.
//
// A press goes to the nearest control at or above the topmost graphic hit; a
// click is a press and a release over the same control. Once the pointer has
// moved kDragThreshold pixels, the nearest draggable (a scroll view, a slider)
// at or above the pressed graphic takes the drag, and a press on a different
// control is cancelled, so scrolling a list does not click its rows. Pointer
// events are routed once per frame, from the first canvas that updates.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/Object.h"

namespace wf {

class Canvas;
class Graphic;

/// One UI element under a screen point.
struct RaycastResult {
  GameObject* gameObject = nullptr;  // the graphic's object
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the root canvas it draws in
  int sortingOrder = 0;      // of that canvas
  int depth = 0;             // draw order within the canvas, higher on top
};

/// A component that takes presses and clicks (buttons, sliders).
class IPointerHandler {
public:
  virtual ~IPointerHandler() = default;
  virtual void OnPointerDown(Vector2 screenPoint) = 0;
  virtual void OnPointerUp(Vector2 screenPoint) = 0;
  /// The pointer was released over the control it pressed.
  virtual void OnPointerClick() = 0;
  /// Whether the pointer is over the control while held.
  virtual void OnPointerInside(bool inside) = 0;
};

/// A component that takes drags (scroll views, sliders).
class IDragHandler {
public:
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(Vector2 pressPoint, Vector2 screenPoint) = 0;
  virtual void OnDrag(Vector2 screenPoint) = 0;
  virtual void OnEndDrag(Vector2 screenPoint) = 0;
};

class EventSystem {
public:
  /// Pixels the pointer must move from the press before a drag starts.
  static constexpr float kDragThreshold = 10;

  /// Every raycast-target graphic under the screen point (pixels, origin bottom
  /// left), topmost first: higher canvas sortingOrder first, then later canvas,
  /// then later in the hierarchy. Inactive objects, disabled graphics, graphics
  /// without raycastTarget, graphics under a group that does not block raycasts
  /// and points outside a RectMask2D above the graphic do not count.
  static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
  /// The same into `hits` (emptied first), for a caller that keeps its list.
  static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& hits);
  /// An empty list with room for the hits of a crowded point, to keep.
  static std::vector<RaycastResult> RaycastBuffer();
  /// True when RaycastAll finds anything at the point.
  static bool IsPointerOverUI(Vector2 screenPoint);

  /// The control selected by the last press on it (buttons show the selected
  /// colour); a press elsewhere clears it.
  static GameObject* currentSelectedGameObject();
  static void SetSelectedGameObject(GameObject* go);

  /// Root canvases of the current runtime, in draw order (lowest first).
  /// Written into `out` (emptied first), which callers keep from frame to frame.
  static void CanvasesInDrawOrder(std::vector<Canvas*>& out);
  /// Visits the graphics of a canvas in draw order with their depth; inactive
  /// objects and disabled graphics are skipped.
  static void VisitGraphics(Canvas& canvas, const std::function<void(Graphic&, int depth)>& visit);
  /// Converts a canvas's world point to screen pixels and back (the identity
  /// for overlay canvases, the main camera for world canvases).
  static Vector2 CanvasToScreen(const Canvas& canvas, Vector3 world);
  static Vector3 ScreenToCanvas(const Canvas& canvas, Vector2 screen);

  /// Routes this frame's pointer input; canvases call it from Update and only
  /// the first call of a frame acts.
  static void ProcessFrame(Canvas& caller);
};

}  // namespace wf
