// The drag line: while the player pulls the slingshot, a marker at the press
// point, a line growing from it towards the finger and a handle at the line's
// end, drawn on an overlay UI canvas (world positions there are screen pixels).
// The line is capped at the slingshot's own cap on the pull, converted from
// world units to pixels, so the handle stops where a longer pull would no
// longer give a stronger kick. A press on a UI element draws no line.
#pragma once
#include <vector>
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class Camera;
class Canvas;
class IIntroPopup;
class RectTransform;
class SlingshotForceProcessor;

class VisualSlingshotController : public Component {
public:
  /// Marker at the press point.
  Ref<GameObject> startPoint;
  /// The line: a UI element with a rectangle whose pivot sits at the press
  /// point; it is scaled along its own vertical axis and turned about the view axis.
  Ref<GameObject> dragLine;
  /// Handle at the line's end.
  Ref<GameObject> dragHandle;

  template <class F> static void Fields(F& f) {
    f.Add("startPoint", &VisualSlingshotController::startPoint);
    f.Add("dragLine", &VisualSlingshotController::dragLine);
    f.Add("dragHandle", &VisualSlingshotController::dragHandle);
  }

  /// Finds the line's rectangle, the intro popup, the scene's slingshot, the
  /// canvas on this object or its nearest ancestor, and the main camera.
  void Awake() override;
  /// Hides the three elements and measures the line's height at scale 1.
  void Start() override;
  /// Press, drag, release, in that order.
  void Update() override;

  /// Screen pixels for `worldDistance` world units: screen height ×
  /// worldDistance / (2 × the main camera's orthographic size).
  float ConvertDistanceFromWorldToScreen(float worldDistance) const;
  /// Scales the line to `length` screen pixels and turns it to `angle` degrees
  /// (0: up, −90: right).
  void DrawDragLine(float length, float angle);
  /// True when a UI element of this canvas or of one drawn above it lies under
  /// the pointer.
  bool IsPointerOverUIObject() const;
  /// True while one of the scene's popups (intro popup, level hint) is shown.
  bool IsPopupActive() const;

private:
  void SetElementsActive(bool active);

  Ref<RectTransform> dragLineRectTransform_;
  // Every popup of the scene (the intro popup, a level hint): any one open blocks.
  std::vector<Ref<Component>> popupOwners_;
  Ref<SlingshotForceProcessor> slingshotForceProcessor_;
  Ref<Canvas> canvas_;
  Ref<Camera> mainCamera_;
  Vector2 fingerStartPosition_;      // screen pixels
  float initialDragLineLength_ = 0;  // canvas units
};

}  // namespace wf
