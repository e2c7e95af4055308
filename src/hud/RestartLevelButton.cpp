/*
 * Passes the HUD button's click on to the game manager, which does the reload.
 */
#include "hud/RestartLevelButton.h"

#include "effects/LogManager.h"
#include "platform/core/Log.h"
#include "progress/GameManager.h"

namespace wf {

void RestartLevelButton::Restart() {
  LogManager::Log([] { Debug::Log("HUD. Restart"); });
  GameManager::instance()->RestartLevel();
}

}  // namespace wf
