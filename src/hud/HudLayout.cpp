#include "hud/HudLayout.h"

#include <algorithm>

#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"

namespace wf {

namespace {
void Place(GameObject* go, Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size, float scale) {
  if (!go) return;
  auto* r = go->GetComponent<RectTransform>();
  if (!r) return;
  r->SetAnchorMin(anchor);
  r->SetAnchorMax(anchor);
  r->SetPivot(pivot);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
  go->transform().SetLocalScale({scale, scale, 1});
}
}  // namespace

void HudLayout::Update() {
  if (Screen::width() != laidOutWidth_ || Screen::height() != laidOutHeight_) Layout();
}

void HudLayout::Layout() {
  laidOutWidth_ = Screen::width();
  laidOutHeight_ = Screen::height();
  auto* canvas = GetComponent<Canvas>();
  const bool landscape = laidOutWidth_ > laidOutHeight_;
  // Portrait screens scale with the width as the HUD was drawn for; landscape
  // ones between width and height, which keeps the buttons at the size they
  // have on a portrait phone of the same height.
  if (canvas) {
    canvas->matchWidthOrHeight = landscape ? 0.5f : 0.0f;
    canvas->UpdateLayout();
  }
  const float width = canvas ? canvas->size().x : static_cast<float>(laidOutWidth_);
  const float longSide = static_cast<float>(std::max(laidOutWidth_, laidOutHeight_));
  const float shortSide = static_cast<float>(std::max(1, std::min(laidOutWidth_, laidOutHeight_)));
  inset_ = longSide / shortSide >= _tallAspect ? _notchInset : 0;
  const float top = 28 + (landscape ? 0 : inset_);
  const float left = kEdge + (landscape ? inset_ : 0);
  const float right = kEdge + (landscape ? inset_ : 0);

  // Row one: restart and pause at the left, the star row at the right.
  const float rowCenter = -(top + kRow / 2);
  Place(_restart.get(), {0, 1}, {0, 1}, {left, -top}, {kRow, kRow}, 1);
  Place(_pause.get(), {0, 1}, {0, 1}, {left + kRow + kGap, -top}, {kRow, kRow}, 1);
  const float buttonsRight = left + 2 * kRow + kGap;
  const float starsWidth = 236;
  const float heartsWidth = 264 * kHeartsScale;
  const float heartsTop = rowCenter + 26 * kHeartsScale;
  const float fuelHeight = 68;

  const float fuelWidth = width - buttonsRight - kGap - heartsWidth - kGap - starsWidth - right - kGap;
  singleRow_ = landscape && fuelWidth >= kMinFuelWidth;
  Place(_stars.get(), {1, 1}, {1, 1}, {-right, -top}, {starsWidth, kRow}, 1);
  if (singleRow_) {
    Place(_fuel.get(), {0, 1}, {0, 1}, {buttonsRight + kGap, rowCenter + fuelHeight / 2}, {fuelWidth, fuelHeight}, 1);
    Place(_health.get(), {0, 1}, {0, 1}, {buttonsRight + kGap + fuelWidth + kGap, heartsTop}, {264, 52}, kHeartsScale);
  } else {
    Place(_health.get(), {0, 1}, {0, 1}, {buttonsRight + kGap, heartsTop}, {264, 52}, kHeartsScale);
    Place(_fuel.get(), {0, 1}, {0, 1}, {left, -(top + kRow + kGap)}, {width - left - right, fuelHeight}, 1);
  }
}

ScreenRect HudLayout::Band() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  ScreenRect band{{0, h}, {w, h}};
  // The elements this layout places; what else the HUD holds (the pause
  // panel, markers, prompts, collecting flights) is not in the way of play.
  for (const Ref<GameObject>* e : {&_fuel, &_health, &_stars, &_restart, &_pause}) {
    GameObject* go = e->get();
    if (!go || !go->activeInHierarchy()) continue;
    auto* r = go->GetComponent<RectTransform>();
    if (!r) continue;
    Vector3 c[4];
    r->GetWorldCorners(c);
    for (const Vector3& p : c) band.min.y = std::min(band.min.y, p.y);
  }
  return band;
}

}  // namespace wf
