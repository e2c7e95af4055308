// The HUD's restart button: its click hook calls Restart.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class RestartLevelButton : public Component {
public:
  template <class F> static void Fields(F& f) { f.Method("Restart", &RestartLevelButton::Restart); }

  /// Logs "HUD. Restart" (while logging is on) and reloads the level at once.
  void Restart();
};

}  // namespace wf
