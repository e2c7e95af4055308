#include "navigation/BackNavigation.h"

#include "platform/input/Input.h"
#include "platform/scene/Runtime.h"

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
    if (layer >= 0 && layer >= bestLayer) {
      best = h;
      bestLayer = layer;
    }
  }
  if (!best) return false;
  best->OnBack();
  return true;
}

}  // namespace wf
