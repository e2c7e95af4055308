// A panel that fades in and out as a whole through the group fader on its own
// object: the menus' confirmation dialogs. While shown it takes every tap over
// it; while fading out it takes none. The back key closes a shown panel.
#pragma once
#include "navigation/BackNavigation.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"

namespace wf {

class FaderPanel : public Component, public IBackHandler {
public:
  /// Seconds of real time for a fade; the menus run at time scale 1 but a
  /// dialog must not hang if one does not.
  float _fadeDuration = 0.15f;

  template <class F> static void Fields(F& f) {
    f.Add("_fadeDuration", &FaderPanel::_fadeDuration);
    f.Method("Show", &FaderPanel::Show);
    f.Method("Hide", &FaderPanel::Hide);
  }

  /// Activates the panel and fades it in; it takes taps at once.
  void Show();
  /// Stops taking taps, fades out, then deactivates the panel.
  void Hide();
  bool shown() const { return shown_; }

  int BackLayer() const override { return shown_ ? kPanel : kNone; }
  void OnBack() override { Hide(); }
  void Update() override { BackNavigation::ProcessFrame(); }

private:
  CanvasGroup* Group();
  void FadeTo(float alpha, bool deactivateAtEnd);
  Tween fade_;
  bool shown_ = false;
};

}  // namespace wf
