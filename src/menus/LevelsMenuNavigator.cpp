/*
 * Moves the object tagged Player onto the first start button found for the current level when the
 * component wakes.
 */
#include "menus/LevelsMenuNavigator.h"

#include <optional>

#include "menus/MenuButtons.h"
#include "platform/scene/Runtime.h"
#include "progress/GameManager.h"

namespace wf {

void LevelsMenuNavigator::Awake() {
  player = FindWithTag("Player");
  std::optional<LevelId> current = GameManager::instance()->LevelId();
  for (StartLevelButton* b : FindObjectsOfType<StartLevelButton>()) {
    if (b->levelId != current) continue;
    // A missing marker still ends the search at the first matching button.
    if (player) player->transform().SetPosition(b->transform().position());
    return;
  }
}

}  // namespace wf
