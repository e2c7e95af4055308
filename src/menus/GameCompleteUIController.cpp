/*
 * Picks the looks of the groups menu from the stored progress. Start asks whether the end of the
 * level tree is passed and compares the stored stars with the catalogue's sum.
 */
#include "menus/GameCompleteUIController.h"

#include <string>

#include "levels/Levels.h"
#include "progress/GameManager.h"
#include "progress/StarsManager.h"

namespace wf {

LevelId GameCompleteUIController::LastLevel() {
  const LevelsTreeNode* node = &Levels::TreeRoot();
  while (!node->NextNodes.empty()) node = node->NextNodes.front();
  return node->LevelId;
}

bool GameCompleteUIController::IsGameComplete() { return GameManager::instance()->IsLevelPassed(LastLevel()); }

int GameCompleteUIController::PossibleStars() {
  int all = 0;
  // The catalogue's 19 levels with 3 stars each make 57.
  for (const Level& level : Levels::All()) all += level.Stars();
  return all;
}

void GameCompleteUIController::Start() {
  const bool complete = IsGameComplete();
  const int stars = StarsManager::Get(), possible = PossibleStars();
  if (GameObject* g = _playingLook.get()) g->SetActive(!complete);
  if (GameObject* g = _completeLook.get()) g->SetActive(complete);
  // At most one of the two inner looks is on: a complete game with 40 of 57 stars shows the
  // stars-left one, and an incomplete game shows neither.
  if (GameObject* g = _allStarsLook.get()) g->SetActive(complete && stars >= possible);
  if (GameObject* g = _starsLeftLook.get()) g->SetActive(complete && stars < possible);
  if (Text* t = _starsText.get()) t->text = std::to_string(stars) + "/" + std::to_string(possible);
}

}  // namespace wf
