/*
 * Show and Hide switch opacity and input together at once, then invoke their hook, so listeners
 * find the panel already switched.
 */
#include "hud/Overlay.h"

#include "platform/core/Log.h"

namespace wf {

void Overlay::Awake() {
  fader_ = GetComponent<CanvasGroup>();
  if (!fader_) Debug::LogWarning("Overlay on '" + name() + "': no CanvasGroup on its object; the panel cannot fade");
}

void Overlay::SetFader(bool visible) {
  CanvasGroup* fader = fader_.get();
  // Without a fader the hooks still run.
  if (!fader) return;
  fader->alpha = visible ? 1.0f : 0.0f;
  fader->interactable = visible;
  fader->blocksRaycasts = visible;
}

void Overlay::Show() {
  SetFader(true);
  _onVisible.Invoke();
}

void Overlay::Hide() {
  SetFader(false);
  _onHidden.Invoke();
}

}  // namespace wf
