/*
 * Plays the loss of the ship: Play cancels the pulls, then hands the ship's position to the
 * scene's ShipLost. Awake keeps the text invisible and out of the way of input until Show fades it
 * in while it settles to normal size.
 */
#include "hud/ShipLost.h"

#include "control/SlingshotForceProcessor.h"
#include "effects/FxManager.h"
#include "platform/scene/Runtime.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"

namespace wf {

void ShipLost::Play(GameObject& ship) {
  // The slingshot lives below the ship; its finger may still be down.
  for (SlingshotForceProcessor* sling : FindObjectsOfType<SlingshotForceProcessor>()) sling->CancelPull();
  if (ShipLost* moment = FindObjectOfType<ShipLost>(true)) moment->Show(ship.transform().position());
}

void ShipLost::Awake() {
  FxManager::Warm(_burstFx, 1);  // once a level at most
  if (auto* g = GetComponent<CanvasGroup>()) {
    g->alpha = 0;
    g->blocksRaycasts = false;
    g->interactable = false;
  }
}

void ShipLost::Show(Vector3 at) {
  // A second loss in the same level must not replay the burst or restart the fade.
  if (shown_) return;
  shown_ = true;
  gameObject().SetActive(true);
  FxManager::RunFx(_burstFx, at);
  // The tween's functions hold this checked reference, so they do nothing once the group is
  // destroyed.
  Ref<CanvasGroup> group(GetComponent<CanvasGroup>());
  if (!group) return;
  group->alpha = 0;
  Tweens::To([group] { return group ? group->alpha : 0.0f; },
             [group](float a) {
               if (group) group->alpha = a;
             },
             1, _fadeIn)
      .SetEase(Ease::OutQuad)
      .SetLink(gameObject());
  transform().SetLocalScale({1.25f, 1.25f, 1});
  // Outlasts the fade: with _fadeIn 0.25 the scaling takes 0.4 s.
  Tweens::Scale(transform(), {1, 1, 1}, _fadeIn * 1.6f).SetEase(Ease::OutBack);
}

}  // namespace wf
