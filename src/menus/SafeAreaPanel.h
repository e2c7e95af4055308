// Keeps a menu's content inside the part of the screen that a phone leaves
// free: below the camera notch and above the home indicator on tall, notched
// phones. The game engine reports no safe area of its own, so the insets are
// the designer's, in canvas units, and apply on screens at least as tall as
// `_tallAspect` (height over width); shorter screens (16:9 phones, tablets)
// use the whole canvas.
#pragma once
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"

namespace wf {

class SafeAreaPanel : public Component {
public:
  /// Canvas units kept free at the top (notch) and the bottom (home indicator).
  float _topInset = 90;
  float _bottomInset = 50;
  /// Height over width from which the insets apply: 19.5:9 phones are 2.17,
  /// 18:9 ones 2.0.
  float _tallAspect = 2.05f;

  template <class F> static void Fields(F& f) {
    f.Add("_topInset", &SafeAreaPanel::_topInset);
    f.Add("_bottomInset", &SafeAreaPanel::_bottomInset);
    f.Add("_tallAspect", &SafeAreaPanel::_tallAspect);
  }

  /// Fits the panel at creation and again whenever the screen size changes.
  void Awake() override { Fit(); }
  void Update() override;
  /// Stretches the panel over its parent, less the insets that apply now.
  void Fit();

private:
  int fittedWidth_ = 0, fittedHeight_ = 0;
};

}  // namespace wf
