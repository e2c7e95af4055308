/*
 * Refits the panel's rectangle to its parent whenever the screen size differs from the one last
 * fitted.
 */
#include "menus/SafeAreaPanel.h"

#include "platform/scene/Runtime.h"

namespace wf {

void SafeAreaPanel::Update() {
  if (Screen::width() != fittedWidth_ || Screen::height() != fittedHeight_) Fit();
}

void SafeAreaPanel::Fit() {
  fittedWidth_ = Screen::width();
  fittedHeight_ = Screen::height();
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  bool tall = fittedWidth_ > 0 && static_cast<float>(fittedHeight_) / static_cast<float>(fittedWidth_) >= _tallAspect;
  float top = tall ? _topInset : 0, bottom = tall ? _bottomInset : 0;
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({0, -(top + bottom)});
  // With insets 90 and 50 the height shrinks by 140 and the centre moves by (50 - 90) / 2 = -20,
  // leaving 90 free above and 50 below.
  rt->SetAnchoredPosition({0, (bottom - top) / 2});
}

}  // namespace wf
