#include "hud/FitInParent.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"

namespace wf {

void FitInParent::Fit() {
  auto* self = GetComponent<RectTransform>();
  Transform* parent = transform().parent();
  if (!self || !parent) return;
  // The parent's rectangle, or the screen in canvas units for a card placed
  // straight on its canvas.
  Vector2 have;
  if (auto* area = parent->gameObject().GetComponent<RectTransform>()) have = area->rect().size();
  else if (auto* canvas = parent->gameObject().GetComponent<Canvas>()) have = canvas->size();
  else return;
  // A card off the centre (anchored at the middle, moved up) needs the room
  // between its centre and the nearer edge on its far side.
  Vector2 need = self->rect().size() * 0.5f;
  Vector2 off;
  if (self->anchorMin() == Vector2(0.5f, 0.5f) && self->anchorMax() == Vector2(0.5f, 0.5f))
    off = {std::fabs(self->anchoredPosition().x), std::fabs(self->anchoredPosition().y)};
  Vector2 room = have * 0.5f - Vector2(_margin, _margin) - off;
  float k = 1;
  if (need.x > 0 && room.x > 0) k = std::min(k, room.x / need.x);
  if (need.y > 0 && room.y > 0) k = std::min(k, room.y / need.y);
  if (transform().localScale().x != k) transform().SetLocalScale({k, k, 1});
}

}  // namespace wf
