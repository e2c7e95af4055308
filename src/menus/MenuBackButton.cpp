/*
 * Moves the player one step back through the menus, choosing the step from the active scene's
 * name, and ends the game once quitting is confirmed.
 */
#include "menus/MenuBackButton.h"

#include "hud/FaderPanel.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "progress/GameManager.h"
#include "progress/ScenesHelper.h"

namespace wf {

void MenuBackButton::Back() {
  // Level and main scenes have no step back through the menus, so a call from there changes
  // nothing.
  if (ScenesHelper::IsLevel() || ScenesHelper::IsMain()) return;
  const Scene& scene = SceneManager::GetActiveScene();
  if (scene.name != ScenesHelper::kLevelGroupsMenuScene) {
    GameManager::instance()->OpenLevelGroupsMenu();
    return;
  }
  GameObject* panel = _quitConfirmation.get();
  FaderPanel* quit = panel ? panel->GetComponent<FaderPanel>() : nullptr;
  if (!quit) {
    Debug::LogWarning("MenuBackButton on '" + gameObject().name + "': no _quitConfirmation with a FaderPanel");
    return;
  }
  quit->Show();
}

void QuitGameButton::Quit() { Application::Quit(); }

}  // namespace wf
