/*
 * Ties the victory screen to the game manager. While the screen lives, a static handler is
 * installed there; Start fits the title and the way-on buttons to the current level, and the
 * button methods pass each press on to the manager.
 */
#include "hud/VictoryScreenController.h"

#include "hud/UIManager.h"
#include "levels/Levels.h"
#include "progress/GameManager.h"

namespace wf {

void VictoryScreenController::Awake() {
  registered_ = this;
  GameManager::SetVictoryHandler(&UIManager::ShowVictoryScreen);
}

void VictoryScreenController::OnDestroy() {
  if (registered_ != this) return;
  registered_ = nullptr;
  GameManager::SetVictoryHandler(nullptr);
}

void VictoryScreenController::Start() {
  const LevelId& level = GameManager::instance()->LevelId();
  if (Text* title = _levelTitle.get()) title->text = Levels::GetTitle(level);
  std::vector<LevelId> children = Levels::GetСhildLevels(level);
  // Only the first child counts, as it is the next level. After Intro/3 comes Intro/4, so the
  // scene's buttons stay as they are; after Intro/4 comes Enemies/1, and CircleWorld/5 has no
  // child, so in both cases the buttons are swapped.
  if (!children.empty() && children.front().Group() == level.Group()) return;
  if (GameObject* next = GoToNextLevel.get()) next->SetActive(false);
  if (GameObject* groups = GoToLevelGroups.get()) groups->SetActive(true);
}

void VictoryScreenController::ShowResult() {
  if (GameObject* badge = _newBest.get()) badge->SetActive(GameManager::instance()->LastRunBeatBest());
}

void VictoryScreenController::OpenLevels() {
  GameManager* gm = GameManager::instance();
  gm->OpenLevelsMenu(gm->LevelId().Group());
}

void VictoryScreenController::OpenLevelGrups() { GameManager::instance()->OpenLevelGroupsMenu(); }

void VictoryScreenController::Restart() { GameManager::instance()->RestartLevel(); }

void VictoryScreenController::StartNextLevel() { GameManager::instance()->StartNextLevel(); }

}  // namespace wf
