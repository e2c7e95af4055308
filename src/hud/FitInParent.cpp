#include "hud/FitInParent.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace wf {

void FitInParent::Fit() {
  auto* self = GetComponent<RectTransform>();
  Transform* parent = transform().parent();
  auto* area = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!self || !area) return;
  Vector2 need = self->rect().size();
  Vector2 room = area->rect().size() - Vector2(2 * _margin, 2 * _margin);
  float k = 1;
  if (need.x > 0 && room.x > 0) k = std::min(k, room.x / need.x);
  if (need.y > 0 && room.y > 0) k = std::min(k, room.y / need.y);
  if (transform().localScale().x != k) transform().SetLocalScale({k, k, 1});
}

}  // namespace wf
