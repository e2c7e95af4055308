#include "menus/LevelUIController.h"

#include "effects/SoundManager.h"
#include "levels/Levels.h"
#include "progress/GameManager.h"
#include "progress/StarsManager.h"
#include "settings/SettingsPanel.h"

namespace wf {

void LevelUIController::Start() {
  if (_text) _text->text = _levelId.Name() + ".";
  if (_title) _title->text = Levels::GetTitle(_levelId);

  // A tile naming a level the catalogue lacks offers no stars rather than failing.
  const Level* level = Levels::Get(_levelId);
  int possible = level ? level->Stars() : 0;
  int best = StarsManager::Get(_levelId);
  for (auto& row : _levelStarsUIs) {
    if (!row) continue;
    row->Total = possible;
    row->Value = best;
  }

  GameManager* gm = GameManager::instance();
  // Both sides optional: a group whose levels are all passed has no next level,
  // and a tile never equals that absent value.
  if (std::optional<wf::LevelId>(_levelId) == gm->GetFirstNotPassedLevelInGroup(_levelId.Group()))
    _state = UILevelState::_selected;
  else _state = gm->IsLevelAvailable(_levelId) ? UILevelState::_active : UILevelState::_inactive;

  if (_activeLevel) _activeLevel->SetActive(_state == UILevelState::_active);
  if (_inactiveLevel) _inactiveLevel->SetActive(_state == UILevelState::_inactive);
  if (_selectedLevel) _selectedLevel->SetActive(_state == UILevelState::_selected);
}

void LevelUIController::StartLevel() {
  if (!GameManager::instance()->StartLevel(_levelId)) TapLocked();
}

void LevelUIController::TapLocked() {
  SoundManager::Play(Sfx::Locked);
  if (_refusedShake) _refusedShake->Shake();
  MenuToast::Show(LockedMessage());
}

std::string LevelUIController::LockedMessage() const {
  GameManager* gm = GameManager::instance();
  for (const wf::LevelId& parent : Levels::GetParentLevels(_levelId, false))
    if (!gm->IsLevelPassed(parent)) return "Pass level " + parent.Name() + " first";
  return "Not open yet";
}

}  // namespace wf
