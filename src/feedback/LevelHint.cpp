#include "feedback/LevelHint.h"

#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "progress/GameManager.h"
#include "progress/ScenesHelper.h"

namespace wf {

LevelHint* LevelHint::InScene() { return FindObjectOfType<LevelHint>(true); }

std::string LevelHint::StoreKey() const {
  if (!Key.empty()) return "hint.seen." + Key;
  // The level whose scene holds the card; the game manager's level for a scene
  // outside the levels folder (a sandbox).
  std::string level = ScenesHelper::GetLevelName(SceneManager::GetActiveScene());
  if (!LevelId::TryParse(level)) level = GameManager::instance()->LevelId().ToString();
  return "hint.seen." + level;
}

bool LevelHint::WasSeen() const { return Prefs::GetInt(StoreKey()) != 0; }

void LevelHint::Fill() {
  if (Text* t = _titleText.get()) t->text = Title;
  if (Text* t = _messageText.get()) t->text = Message;
  bool found = Picture.empty();
  for (const Ref<GameObject>& p : _pictures)
    if (GameObject* go = p.get()) {
      go->SetActive(go->name == Picture);
      found = found || go->name == Picture;
    }
  if (!found)
    Debug::LogWarning("LevelHint on '" + gameObject().name + "': Picture '" + Picture +
                      "' names none of its _pictures; the card shows no picture");
}

void LevelHint::Awake() {
  Fill();
  if (WasSeen()) gameObject().SetActive(false);
  else Hold(1);  // a level starts at full pace, whatever the last scene left
}

void LevelHint::Close() {
  Prefs::SetInt(StoreKey(), 1);
  gameObject().SetActive(false);
  Release();
}

void LevelHint::Show() {
  Fill();
  gameObject().SetActive(true);
  Hold(Time::timeScale());  // from the pause panel: back to its pause when closed
}

void LevelHint::OnDestroy() { Release(); }

float LevelHint::TakeOverHold() {
  if (!holding_) return Time::timeScale();
  holding_ = false;
  return resumeAt_;
}

void LevelHint::Hold(float resumeAt) {
  if (holding_) return;
  holding_ = true;
  resumeAt_ = resumeAt;
  Time::SetTimeScale(0);
}

void LevelHint::Release() {
  if (!holding_) return;
  holding_ = false;
  Time::SetTimeScale(resumeAt_);
}

bool LevelHint::IsOpen() const { return gameObject().activeInHierarchy(); }

}  // namespace wf
