#include "menus/MenuButtons.h"

#include "platform/scene/Runtime.h"
#include "progress/GameManager.h"
#include "progress/ProgressStore.h"
#include "progress/ScenesHelper.h"

namespace wf {

void StartLevelButton::Awake() {
  button = GetComponent<Button>();
  if (button) button->onClick.AddListener([this] { StartLevel(); });
}

void StartLevelButton::OnDestroy() {
  if (button) button->onClick.RemoveAllListeners();
}

void StartLevelButton::StartLevel() {
  if (levelId) GameManager::instance()->StartLevel(*levelId);
}

void LevelsMenuButton::OpenLevelsMenu() {
  GameManager* gm = GameManager::instance();
  gm->OpenLevelsMenu(gm->LevelId().Group());
}

void LevelsGroupsOpener::OpenLevelsGroups() { GameManager::instance()->OpenLevelGroupsMenu(); }

void LevelMapOpener::OpenMap() { SceneManager::LoadScene(ScenesHelper::kMapScene); }

void ResetProgressButton::Awake() {
  button = GetComponent<Button>();
  if (button) button->onClick.AddListener([this] { Reset(); });
}

void ResetProgressButton::OnDestroy() {
  if (button) button->onClick.RemoveAllListeners();
}

void ResetProgressButton::Reset() {
  ProgressStore::Wipe();
  // On the desktop the game ends here and the next start finds an empty store.
  // A phone build must instead load the entry scene "Main" again after the
  // wipe: a phone app must not quit itself.
  Application::Quit();
}

}  // namespace wf
