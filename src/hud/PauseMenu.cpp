#include "hud/PauseMenu.h"

#include "feedback/LevelHint.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"
#include "progress/GameManager.h"

namespace wf {

PauseMenu* PauseMenu::Find() { return FindObjectOfType<PauseMenu>(true); }

std::vector<PauseMenu*>& PauseMenu::Panels() {
  static std::vector<PauseMenu*> panels;
  return panels;
}

PauseMenu::PauseMenu() { Panels().push_back(this); }

PauseMenu::~PauseMenu() { std::erase(Panels(), this); }

bool PauseMenu::IsGamePaused() {
  // Asked every frame by the controls: only the panels are looked at.
  Runtime* rt = Runtime::Current();
  if (!rt) return false;
  for (PauseMenu* p : Panels())
    if (p->open_ && !p->destroyed() && !p->gameObject().destroyed() && p->gameObject().runtime() == rt) return true;
  return false;
}

void PauseMenu::Awake() {
  if (!GetComponent<CanvasGroup>())
    Debug::LogWarning("PauseMenu on '" + gameObject().name + "': no CanvasGroup on its object; the panel cannot show");
  SetFader(false);
}

void PauseMenu::Start() {
  if (GameObject* b = _settingsButton.get())
    b->SetActive(_onSettings.GetPersistentEventCount() > 0 || _onSettings.listenerCount() > 0);
  if (GameObject* b = _hintButton.get()) b->SetActive(LevelHint::InScene() != nullptr);
}

void PauseMenu::SetFader(bool visible) {
  if (auto* g = GetComponent<CanvasGroup>()) {
    g->alpha = visible ? 1.0f : 0.0f;
    g->interactable = visible;
    g->blocksRaycasts = visible;
  }
}

bool PauseMenu::CanPause() const {
  // The HUD hides when the victory screen takes over: the level is over.
  GameObject* hud = FindWithTag("HUD");
  auto* group = hud ? hud->GetComponent<CanvasGroup>() : nullptr;
  return !group || group->alpha > 0.5f;
}

void PauseMenu::Open() {
  if (open_ || !CanPause()) return;
  open_ = true;
  // A hint card open at the level's start already holds the time: the pause
  // takes the hold over, so closing the card leaves the game paused and
  // resuming gives back the level's pace, not the card's standstill.
  LevelHint* hint = LevelHint::InScene();
  savedTimeScale_ = hint ? hint->TakeOverHold() : Time::timeScale();
  Time::SetTimeScale(0);
  // Effects added to the HUD meanwhile (a collecting flight) come after the
  // panel in the hierarchy; the panel goes on top of them.
  transform().SetAsLastSibling();
  SetFader(true);
}

void PauseMenu::Resume() {
  if (!open_) return;
  open_ = false;
  SetFader(false);
  Time::SetTimeScale(savedTimeScale_);
  // Resumed (by the back key) with a hint card still open: the card holds the
  // time again until it is closed.
  if (LevelHint* hint = LevelHint::InScene(); hint && hint->IsOpen()) hint->Show();
}

void PauseMenu::Leave() {
  // The scene is about to go: whatever pull was under way goes with it, and
  // the next scene starts in normal time.
  open_ = false;
  Time::SetTimeScale(1);
}

void PauseMenu::Restart() {
  Leave();
  GameManager::instance()->RestartLevel();
}

void PauseMenu::OpenLevels() {
  Leave();
  GameManager* gm = GameManager::instance();
  gm->OpenLevelsMenu(gm->LevelId().Group());
}

void PauseMenu::OpenLevelGroups() {
  Leave();
  GameManager::instance()->OpenLevelGroupsMenu();
}

void PauseMenu::OpenSettings() { _onSettings.Invoke(); }

void PauseMenu::ShowHint() {
  if (LevelHint* hint = LevelHint::InScene()) hint->Show();
}

void PauseMenu::OnBack() {
  if (open_) {
    Resume();
  } else if (CanPause()) {
    Open();
  } else {
    GameManager* gm = GameManager::instance();
    gm->OpenLevelsMenu(gm->LevelId().Group());
  }
}

void PauseMenu::OnApplicationFocus(bool focus) {
  if (!focus) Open();
}

void PauseMenu::OnApplicationPause(bool paused) {
  if (paused) Open();
}

void PauseMenu::OnDestroy() {
  if (open_) Leave();
}

void PauseButton::Pause() {
  if (PauseMenu* menu = PauseMenu::Find()) menu->Open();
  else Debug::LogWarning("PauseButton on '" + gameObject().name + "': the level has no pause panel");
}

}  // namespace wf
