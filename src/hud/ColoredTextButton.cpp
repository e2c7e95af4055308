#include "hud/ColoredTextButton.h"

namespace wf {

void ColoredTextButton::DoStateTransition(SelectionState state, bool instant) {
  Color color = StateColor(state);
  if (!gameObject().activeInHierarchy() || transition != Transition::ColorTint) return;
  ColorTween(color * colors.colorMultiplier, instant);
}

void ColoredTextButton::ColorTween(Color target, bool instant) {
  if (!text) text = GetComponentInChildren<Text>();
  float duration = instant ? 0.0f : colors.fadeDuration;
  // Unscaled, alpha included: the fade runs at full speed during a slowed pull.
  if (Graphic* image = targetGraphic.get()) image->CrossFadeColor(target, duration, true, true);
  if (Text* label = text.get()) label->CrossFadeColor(target, duration, true, true);
}

}  // namespace wf
