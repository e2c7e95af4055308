/*
 * Moves a content rectangle under a viewport, by drag or by its own velocity. While dragging,
 * OnDrag places the content from the start positions saved by OnBeginDrag, and LateUpdate measures
 * the resulting speed; after the release LateUpdate uses that speed to coast or spring back. Both
 * rely on CalculateOffset for the correction to the bounds and on SetContentPosition, which holds
 * the locked axes still.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/scene/Runtime.h"

namespace wf {

namespace {

// Shrinks an overshoot so that it nears viewSize but never reaches it: 100 units past the edge of
// a 200-unit view gives (1 - 1 / 1.275) * 200, about 43. The sign is kept.
float RubberDelta(float overStretching, float viewSize) {
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretching);
}

}  // namespace

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

Vector2 ScrollRect::PointerInView(Vector2 screenPoint) const {
  RectTransform* v = View();
  Canvas* canvas = nullptr;
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) canvas = c;
  if (!v || !canvas) return {};
  return Vector2(v->transform().InverseTransformPoint(EventSystem::ScreenToCanvas(*canvas, screenPoint)));
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  RectTransform* v = View();
  RectTransform* c = content.get();
  Vector2 offset;
  if (!v || !c || movementType == MovementType::Unrestricted) return offset;
  Rect vr = v->rect();
  // The content's bounds in the viewport's space.
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Vector2 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max()), hi = -lo;
  for (auto& w : corners) {
    Vector2 p(v->transform().InverseTransformPoint(w));
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // Content smaller than the view counts as the view's size, grown about its pivot.
  Vector2 size = hi - lo, pivot = c->pivot();
  // With a height of 60, a view of 100 and pivot y 1, all 40 missing units go below, so the
  // content's top is what gets aligned.
  if (size.x < vr.width) {
    float d = vr.width - size.x;
    lo.x -= d * pivot.x;
    hi.x += d * (1 - pivot.x);
  }
  if (size.y < vr.height) {
    float d = vr.height - size.y;
    lo.y -= d * pivot.y;
    hi.y += d * (1 - pivot.y);
  }
  lo += delta;
  hi += delta;
  if (horizontal) {
    // For a view from 0 to 100, a left edge at 20 gives -20 and a right edge at 80 gives +20. Both
    // cannot apply at once, as the content now counts as at least the view's size.
    float minOffset = vr.x - lo.x, maxOffset = vr.x + vr.width - hi.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    float maxOffset = vr.y + vr.height - hi.y, minOffset = vr.y - lo.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) c->SetAnchoredPosition(p);
}

void ScrollRect::OnBeginDrag(Vector2, Vector2 screenPoint) {
  if (!content || !isActiveAndEnabled()) return;
  // The drag counts from where it was noticed, so the content does not jump.
  pointerStart_ = PointerInView(screenPoint);
  contentStart_ = content->anchoredPosition();
  velocity_ = {};
  dragging_ = true;
}

void ScrollRect::OnDrag(Vector2 screenPoint) {
  if (!dragging_ || !content) return;
  Vector2 pos = contentStart_ + (PointerInView(screenPoint) - pointerStart_);
  // The corners are measured where the content is now, so the delta runs from the current
  // position, not from contentStart_.
  Vector2 offset = CalculateOffset(pos - content->anchoredPosition());
  pos += offset;
  if (movementType == MovementType::Elastic) {
    Rect vr = View()->rect();
    // The offset has just put pos on the bound; subtracting the shrunken overshoot lets it out
    // again by that lesser amount.
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, vr.width);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, vr.height);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(Vector2) { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  Runtime* rt = Runtime::Current();
  if (!c || !rt) return;
  float dt = rt->unscaledDeltaTime();
  // Also keeps the division by dt below from dividing by zero.
  if (dt <= 0) return;
  Vector2 pos = c->anchoredPosition();
  Vector2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vector2() || velocity_ != Vector2())) {
    float* v[2] = {&velocity_.x, &velocity_.y};
    float* p[2] = {&pos.x, &pos.y};
    float off[2] = {offset.x, offset.y};
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && off[axis] != 0) {
        float speed = *v[axis];
        *p[axis] = Mathf::SmoothDamp(*p[axis], *p[axis] + off[axis], speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        *v[axis] = speed;
      } else if (inertia) {
        *v[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(*v[axis]) < 1) *v[axis] = 0;
        *p[axis] += *v[axis] * dt;
      } else {
        *v[axis] = 0;
      }
    }
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition());
    SetContentPosition(pos);
  }
  if (dragging_ && inertia) {
    Vector2 now = c->anchoredPosition();
    Vector2 fresh = (now - prevPosition_) / dt;
    // Blends in the newest speed to smooth out jitter: a 0.02 s frame counts for a fifth, one of
    // 0.1 s or longer replaces the old value.
    velocity_ = velocity_ + (fresh - velocity_) * std::min(1.0f, dt * 10);
  }
  // Saved after all movement, so the next frame's difference covers just what happens in between.
  prevPosition_ = c->anchoredPosition();
}

}  // namespace wf
