// UI layout: canvases that overlay the screen and the rectangles laid out in them.
//
// A root canvas covers the screen: its object sits at the screen's centre,
// scaled by the canvas scale factor, so the world position of every UI element
// below it is in screen pixels (origin bottom left, y up) and its local units
// are canvas units (pixels of the reference resolution).
//
// A RectTransform places its object inside the parent's rectangle: anchors
// (0..1 of the parent's size) give the anchor rectangle, sizeDelta is the size
// beyond it, pivot (0..1 of its own size) is the point the position refers to,
// and anchoredPosition is the pivot's offset from the anchor point. Layout writes
// the object's local position; a script or tween that moves the Transform
// directly moves anchoredPosition with it, so both ways of placing stay in step.
// Changes through the setters lay out at once; every canvas lays its tree out
// again at the start of its Update (screen size changes) and on
// Canvas::ForceUpdateCanvases().
#pragma once
#include "platform/core/Object.h"

namespace wf {

class Canvas;

/// A rectangle in an element's local space (canvas units), pivot at the origin.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Component {
public:
  template <class F> static void Fields(F& f) {
    f.Add("anchorMin", &RectTransform::anchorMin_);
    f.Add("anchorMax", &RectTransform::anchorMax_);
    f.Add("pivot", &RectTransform::pivot_);
    f.Add("anchoredPosition", &RectTransform::anchoredPosition_);
    f.Add("sizeDelta", &RectTransform::sizeDelta_);
  }

  /// Anchors, 0..1 of the parent rectangle; (0.5, 0.5) each by default.
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  /// The point (0..1 of its own size) that the position refers to; (0.5, 0.5) by default.
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  /// The pivot's offset from the anchor point, canvas units.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  /// Size beyond the anchor rectangle, canvas units; (100, 100) by default.
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);

  /// The rectangle in local space: its size is the anchor rectangle's size plus sizeDelta.
  Rect rect() const;
  /// World positions of the four corners: bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vector3 out[4]) const;

  /// Writes the local position from the layout (and then the children's).
  /// The canvases call this; scripts use the setters.
  void ApplyLayout(bool children);
  /// The same, given the rectangle the parent lays its children out in (null:
  /// the parent has none), as a pass from the canvas down already knows it.
  void ApplyLayoutIn(const Rect* parentRect, bool children);

  void Awake() override;
  void Start() override { Transform::NoteLayoutChange(); }
  void OnDestroy() override { Transform::NoteLayoutChange(); }

private:
  // A move of the Transform made since the last layout becomes part of anchoredPosition.
  void AdoptMove() const;
  // AdoptMove of an object that is no root canvas, given the parent's layout
  // rectangle.
  void AdoptMoveNotRoot(const Rect* parentRect) const;
  Vector2 ParentSize() const;
  Vector2 LayoutLocalPosition() const;
  // rect() given the root canvas on this object (null: none) and the parent's
  // layout rectangle; LayoutLocalPosition() given the latter.
  Rect RectFor(const Canvas* rootCanvas, const Rect* parentRect) const;
  Vector2 LayoutLocalPositionIn(const Rect* parentRect) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  mutable Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 written_;  // local position the layout last wrote
  mutable bool hasWritten_ = false;
};

/// Anchors, pivot, position and size, and where the layout last put it: values.
template <> struct Recyclable<RectTransform> : std::true_type {};

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// A UI canvas. A root canvas (one without a canvas above it) in overlay mode
/// covers the screen; in world mode its own RectTransform gives its rectangle
/// in the world and it is drawn and hit through the main camera.
class Canvas : public Component {
public:
  /// Canvases draw in increasing sortingOrder; a higher one is on top and takes
  /// the pointer first. Equal orders draw in creation order.
  int sortingOrder = 0;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// How the scale factor follows the screen: ScaleWithScreenSize blends the
  /// width and height ratios to referenceResolution (in log space) by
  /// matchWidthOrHeight (0: width only, 1: height only); ConstantPixelSize uses
  /// constantScaleFactor.
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{720, 1280};
  float matchWidthOrHeight = 0;
  float constantScaleFactor = 1;

  template <class F> static void Fields(F& f) {
    f.Add("sortingOrder", &Canvas::sortingOrder);
    f.Add("renderMode", &Canvas::renderMode);
    f.Add("uiScaleMode", &Canvas::uiScaleMode);
    f.Add("referenceResolution", &Canvas::referenceResolution);
    f.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    f.Add("scaleFactor", &Canvas::constantScaleFactor);
  }

  /// Screen pixels per canvas unit (1 for world canvases).
  float scaleFactor() const;
  /// True for a canvas without a canvas above it.
  bool isRootCanvas() const;
  /// The canvas rectangle's size in canvas units (the screen over the scale factor).
  Vector2 size() const;

  /// Places the canvas over the screen and lays out every rectangle below it
  /// (a root canvas; nothing for one below another), unless nothing that
  /// places them changed since the last layout.
  void UpdateLayout();
  /// Brings the layout of every canvas up to date at once.
  static void ForceUpdateCanvases();

  void Awake() override;
  void OnDestroy() override { Transform::NoteLayoutChange(); }
  void Update() override;

private:
  void LayOut();
  // What the last layout of this root canvas saw: the layout changes counted
  // then, and the screen in canvas terms. While both stay, a layout is skipped.
  uint64_t laidOutAt_ = ~uint64_t{0};
  int laidOutWidth_ = -1, laidOutHeight_ = -1;
  float laidOutScale_ = 0;
  RenderMode laidOutMode_ = RenderMode::ScreenSpaceOverlay;
};

/// Fades a whole subtree: alpha multiplies every graphic below it; a group that
/// is not interactable makes every control below it non-interactable; one that
/// does not block raycasts lets the pointer through everything below it.
/// Nested groups multiply (unless ignoreParentGroups).
class CanvasGroup : public Component {
public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  template <class F> static void Fields(F& f) {
    f.Add("alpha", &CanvasGroup::alpha);
    f.Add("interactable", &CanvasGroup::interactable);
    f.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f.Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }

  /// Product of the alphas of the enabled groups on `go` and its ancestors.
  static float EffectiveAlpha(const GameObject& go);
  static bool AllowsInteraction(const GameObject& go);
  static bool AllowsRaycasts(const GameObject& go);
};

/// Clips drawing and pointer hits below it to its own rectangle (the viewport
/// of a scroll view).
class RectMask2D : public Component {};

}  // namespace wf
