/*
 * Ends the in-level view: the ship stops colliding, the result is prepared, then the panels are
 * swapped. SwapPanel finds each panel by its tag and returns after a warning if it cannot act, so
 * one missing panel does not hold up the other.
 */
#include "hud/UIManager.h"

#include "hud/Overlay.h"
#include "hud/VictoryScreenController.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Runtime.h"

namespace wf {

namespace {
void SwapPanel(const char* tag, bool show) {
  GameObject* panel = FindWithTag(tag);
  Overlay* overlay = panel ? panel->GetComponent<Overlay>() : nullptr;
  if (!overlay) {
    Debug::LogWarning(std::string("UIManager.ShowVictoryScreen: ") +
                      (panel ? "object '" + panel->name + "' tagged \"" + tag + "\" has no Overlay"
                             : "no object tagged \"" + std::string(tag) + "\""));
    return;
  }
  if (show) overlay->Show();
  else overlay->Hide();
}
}  // namespace

void UIManager::ShowVictoryScreen(GameObject* player) {
  CircleCollider2D* collider = player ? player->GetComponent<CircleCollider2D>() : nullptr;
  if (collider) collider->SetEnabled(false);
  else
    Debug::LogWarning(player ? "UIManager.ShowVictoryScreen: the ship '" + player->name + "' has no CircleCollider2D"
                             : std::string("UIManager.ShowVictoryScreen: no ship"));
  // Comes before the panel is shown; a scene without this controller is passed over without a
  // warning.
  if (auto* screen = FindObjectOfType<VictoryScreenController>(true)) screen->ShowResult();
  SwapPanel("VictoryScreen", true);
  // TryAgainPrompt reads the alpha of the HUD's CanvasGroup to tell whether the level is still
  // being played.
  SwapPanel("HUD", false);
}

}  // namespace wf
