// The menus' back button and the "Quit" button of the groups menu's "Quit?"
// confirmation.
#pragma once
#include "navigation/BackNavigation.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// A menu screen's visible back button, and the back key's handler for that
/// screen: in a group's levels menu it opens the groups menu; in the groups
/// menu it shows the quit confirmation.
class MenuBackButton : public Component, public IBackHandler {
public:
  /// The "Quit?" confirmation (groups menu only): a FaderPanel.
  Ref<GameObject> _quitConfirmation;

  template <class F> static void Fields(F& f) {
    f.Add("_quitConfirmation", &MenuBackButton::_quitConfirmation);
    f.Method("Back", &MenuBackButton::Back);
  }

  int BackLayer() const override { return kScreen; }
  void OnBack() override { Back(); }
  /// Levels menu: the groups menu. Groups menu: the quit confirmation (a
  /// menu without one says so in the log and stays).
  void Back();
  void Update() override { BackNavigation::ProcessFrame(); }
};

/// The "Quit" button of the groups menu's "Quit?" confirmation (a FaderPanel,
/// which the back key closes like every other panel).
class QuitGameButton : public Component {
public:
  template <class F> static void Fields(F& f) { f.Method("Quit", &QuitGameButton::Quit); }
  /// Ends the game after this frame.
  void Quit();
};

}  // namespace wf
