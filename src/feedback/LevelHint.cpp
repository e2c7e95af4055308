#include "feedback/LevelHint.h"

#include "platform/core/Log.h"
#include "platform/host/Runtime.h"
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
}

void LevelHint::Close() {
  Prefs::SetInt(StoreKey(), 1);
  gameObject().SetActive(false);
}

void LevelHint::Show() {
  Fill();
  gameObject().SetActive(true);
}

bool LevelHint::IsOpen() const { return gameObject().activeInHierarchy(); }

}  // namespace wf
