/*
 * Keeps a number inside a range and shows it by moving the anchors of the fill and the handle.
 * Pointer input becomes a 0..1 position in FollowPointer, then a value in SetNormalizedValue, and
 * ends in Set, which clamps, redraws and notifies. Loaded fields bypass Set, so Awake clamps them
 * once without notifying.
 */
#include "platform/ui/Slider.h"

#include <cmath>

namespace wf {

float Slider::Clamp(float v) const {
  // The minimum wins over the maximum when a range is set upside down.
  float c = v > maxValue_ ? maxValue_ : v;
  // With the range 10..2, an input of 5 first drops to 2 and is then raised to 10.
  c = c < minValue_ ? minValue_ : c;
  return wholeNumbers ? std::round(c) : c;
}

void Slider::Set(float v, bool notify) {
  float c = Clamp(v);
  // Compares the clamped value, so dragging on past an end does not notify again.
  if (c == value_) return;
  value_ = c;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  if (v == minValue_) return;
  minValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (v == maxValue_) return;
  maxValue_ = v;
  Set(value_, true);
  // Set returns early when the value still fits, yet its position has moved: 5 sits at 0.5 of
  // 0..10 but at 0.25 of 0..20.
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(minValue_, maxValue_)) return 0;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(v))); }

void Slider::Awake() {
  Selectable::Awake();
  // Fields arrive in any order: clamp once they are all in.
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (RectTransform* f = fillRect.get()) {
    f->SetAnchorMin({0, 0});
    f->SetAnchorMax({n, 1});
  }
  if (RectTransform* h = handleRect.get()) {
    h->SetAnchorMin({n, 0});
    h->SetAnchorMax({n, 1});
  }
}

void Slider::FollowPointer(Vector2 screenPoint) {
  auto* r = GetComponent<RectTransform>();
  Canvas* canvas = nullptr;
  // The walk does not stop at the first canvas, so the outermost one is used.
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) canvas = c;
  if (!r || !canvas) return;
  Vector3 world = EventSystem::ScreenToCanvas(*canvas, screenPoint);
  Rect rc = r->rect();
  if (rc.width <= 0) return;
  // With a left edge at -50 and a width of 200, a local x of 0 gives 0.25. Points beyond the edges
  // are clamped by SetNormalizedValue.
  SetNormalizedValue((transform().InverseTransformPoint(world).x - rc.x) / rc.width);
}

void Slider::OnPointerDown(Vector2 screenPoint) {
  Selectable::OnPointerDown(screenPoint);
  if (IsInteractable()) FollowPointer(screenPoint);
}

void Slider::OnBeginDrag(Vector2, Vector2 screenPoint) {
  if (IsInteractable()) FollowPointer(screenPoint);
}

void Slider::OnDrag(Vector2 screenPoint) {
  if (IsInteractable()) FollowPointer(screenPoint);
}

}  // namespace wf
