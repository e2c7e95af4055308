/*
 * Show and Hide switch input at once and leave the opacity to a single tween, which each new call
 * replaces.
 */
#include "hud/FaderPanel.h"

namespace wf {

CanvasGroup* FaderPanel::Group() {
  CanvasGroup* g = GetComponent<CanvasGroup>();
  // A missing fader is added here, so callers need no null check.
  return g ? g : gameObject().AddComponent<CanvasGroup>();
}

void FaderPanel::Show() {
  shown_ = true;
  gameObject().SetActive(true);
  CanvasGroup* g = Group();
  // Mid-fade the current alpha is kept, so reopening does not jump.
  if (!fade_) g->alpha = 0;
  g->interactable = true;
  g->blocksRaycasts = true;
  FadeTo(1, false);
}

void FaderPanel::Hide() {
  shown_ = false;
  CanvasGroup* g = Group();
  g->interactable = false;
  g->blocksRaycasts = false;
  FadeTo(0, true);
}

void FaderPanel::FadeTo(float alpha, bool deactivateAtEnd) {
  // Killed without completing, so an interrupted Hide cannot deactivate a panel shown again.
  fade_.Kill(false);
  Ref<CanvasGroup> group(Group());
  Ref<GameObject> self(&gameObject());
  fade_ = Tweens::To([group] { return group ? group->alpha : 0.0f; },
                     [group](float a) {
                       if (group) group->alpha = a;
                     },
                     alpha, _fadeDuration)
              .SetEase(Ease::OutQuad)
              .SetUnscaled()
              .SetLink(gameObject())
              .OnComplete([self, deactivateAtEnd] {
                if (self && deactivateAtEnd) self->SetActive(false);
              });
}

}  // namespace wf
