/*
 * Sizes a card to its active children and places them from the top down. Update compares the set
 * of active children with the one last arranged and calls Arrange only when it differs, so a child
 * that merely changes its height does not trigger a new layout.
 */
#include "hud/StackLayout.h"

#include "platform/ui/Canvas.h"

namespace wf {

namespace {
// Which children are active, as bits (the first 31 children count).
int ActiveMask(const Transform& t) {
  // Bit 31 stays unused, so a mask is never negative and the initial arrangedMask_ of -1 differs
  // from each real one.
  int mask = 0;
  for (int i = 0; i < t.childCount() && i < 31; ++i)
    if (t.GetChild(i)->gameObject().activeSelf()) mask |= 1 << i;
  return mask;
}
}  // namespace

void StackLayout::Update() {
  if (ActiveMask(transform()) != arrangedMask_) Arrange();
}

void StackLayout::Arrange() {
  arrangedMask_ = ActiveMask(transform());
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  float height = _padding;
  int count = 0;
  for (Transform* child : transform().children()) {
    auto* r = child->gameObject().GetComponent<RectTransform>();
    if (!r || !child->gameObject().activeSelf()) continue;
    height += (count++ ? _spacing : 0) + r->rect().height;
  }
  height += _padding;
  self->SetSizeDelta({self->sizeDelta().x, height});
  // Positions count from the card's centre. Two children 60 high with padding 40 and spacing 16
  // give height 216, so y starts at 68 and the centres land at 38 and -38.
  float y = height / 2 - _padding;
  for (Transform* child : transform().children()) {
    auto* r = child->gameObject().GetComponent<RectTransform>();
    if (!r || !child->gameObject().activeSelf()) continue;
    float h = r->rect().height;
    r->SetAnchorMin({0.5f, 0.5f});
    r->SetAnchorMax({0.5f, 0.5f});
    r->SetPivot({0.5f, 0.5f});
    r->SetAnchoredPosition({0, y - h / 2});
    y -= h + _spacing;
  }
}

}  // namespace wf
