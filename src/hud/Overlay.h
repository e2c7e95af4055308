// A panel that is shown and hidden through the group fader on its object
// (opacity, interactivity, input blocking), never by deactivation, so that
// everything on the panel is created and started with the level.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHook.h"

namespace wf {

class Overlay : public Component {
public:
  /// Invoked after the panel is shown; may be empty.
  EventHook _onVisible;
  /// Invoked after the panel is hidden; may be empty.
  EventHook _onHidden;

  template <class F> static void Fields(F& f) {
    f.Add("_onVisible", &Overlay::_onVisible);
    f.Add("_onHidden", &Overlay::_onHidden);
    f.Method("Show", &Overlay::Show);
    f.Method("Hide", &Overlay::Hide);
  }

  /// Opacity 1, interactive and blocking input; then `_onVisible`.
  void Show();
  /// Opacity 0, not interactive and letting input through; then `_onHidden`.
  void Hide();

  /// Finds the fader; a panel without one is reported, naming its object.
  void Awake() override;

private:
  void SetFader(bool visible);
  Ref<CanvasGroup> fader_;
};

}  // namespace wf
