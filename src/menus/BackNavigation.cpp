/*
 * Routes the back keys to one handler. ProcessFrame looks for a key press and ignores a repeat
 * call in the frame it last answered, Back picks the handler with the highest layer, and
 * MenuBackButton decides what going back means in a menu scene.
 */
#include "menus/BackNavigation.h"

#include "menus/FaderPanel.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"
#include "progress/GameManager.h"
#include "progress/ScenesHelper.h"

namespace wf {

namespace {
// The frame whose back key was answered, per runtime.
struct Answered {
  const Runtime* runtime = nullptr;
  int frame = -1;
};
Answered& LastAnswered() {
  static Answered a;
  return a;
}
}  // namespace

bool BackNavigation::BackPressed() {
  return Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Backspace) ||
         Input::GetKeyDown(KeyCode::AppBack);
}

void BackNavigation::ProcessFrame() {
  Runtime* rt = Runtime::Current();
  if (!rt || !BackPressed()) return;
  Answered& a = LastAnswered();
  if (a.runtime == rt && a.frame == rt->frameCount()) return;
  // The frame is marked before Back runs, so a second call in the same frame does nothing, even if
  // no handler was found. The runtime is kept too, as another one may reach the same frame count.
  a.runtime = rt;
  a.frame = rt->frameCount();
  Back();
}

bool BackNavigation::Back() {
  IBackHandler* best = nullptr;
  int bestLayer = IBackHandler::kNone;
  // Scene order is creation order: a later handler of the same layer wins.
  for (IBackHandler* h : FindObjectsOfType<IBackHandler>()) {
    int layer = h->BackLayer();
    // A negative layer is passed over. With layers 0, 2 and 2 the third handler is chosen.
    if (layer >= 0 && layer >= bestLayer) {
      best = h;
      bestLayer = layer;
    }
  }
  if (!best) return false;
  best->OnBack();
  return true;
}

void MenuBackButton::Back() {
  if (ScenesHelper::IsLevel() || ScenesHelper::IsMain()) return;
  const Scene& scene = SceneManager::GetActiveScene();
  // From other menus, back leads to the groups menu; there it asks about quitting instead.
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
