// A scroll view: content that the pointer drags inside a viewport, coasting
// on after the release and held inside the viewport's bounds.
//
// Every frame (LateUpdate, unscaled time) a released content coasts: with
// inertia its velocity shrinks to decelerationRate of itself per second and
// stops below 1 unit/s; an Elastic view springs content that lies beyond its
// bounds back within about `elasticity` seconds and resists drags past them;
// a Clamped view never lets it out. Content smaller than the viewport stays
// aligned to the viewport's top (or left).
#pragma once
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace wf {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public IDragHandler {
public:
  Ref<RectTransform> content;
  /// The visible window; the scroll view's own rectangle when not set.
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;

  template <class F> static void Fields(F& f) {
    f.Add("content", &ScrollRect::content);
    f.Add("viewport", &ScrollRect::viewport);
    f.Add("horizontal", &ScrollRect::horizontal);
    f.Add("vertical", &ScrollRect::vertical);
    f.Add("movementType", &ScrollRect::movementType);
    f.Add("elasticity", &ScrollRect::elasticity);
    f.Add("inertia", &ScrollRect::inertia);
    f.Add("decelerationRate", &ScrollRect::decelerationRate);
  }

  /// Content speed, canvas units per second.
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  /// Stops the coasting.
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  void OnBeginDrag(Vector2 pressPoint, Vector2 screenPoint) override;
  void OnDrag(Vector2 screenPoint) override;
  void OnEndDrag(Vector2 screenPoint) override;
  void OnDisable() override;
  void LateUpdate() override;

private:
  RectTransform* View() const;
  Vector2 PointerInView(Vector2 screenPoint) const;
  /// How far the content at anchoredPosition + delta must move to sit inside the bounds.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 p);

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStart_, contentStart_, prevPosition_;
};

}  // namespace wf
