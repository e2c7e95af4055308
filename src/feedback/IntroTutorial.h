// The intro tutorial of a level that teaches something: a popup that blocks
// the slingshot until the player closes it, then an animated hand that shows
// each step. Every observed object of the hand stands for one step; when the
// player's action makes it disappear (a collected pickup deactivates itself),
// the hand's animation moves on. In a level already passed, neither is shown.
//
// The animation parameter "phase" counts completed steps: phase p means that
// observed objects 0 to p - 1 are done and the animation shows step p.
#pragma once
#include <vector>

#include "control/IIntroPopup.h"
#include "navigation/BackNavigation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// The tutorial hand. Its object stays inactive in the scene until the popup is
/// closed.
class IntroHandController : public Component {
public:
  /// One object per step, in step order.
  std::vector<Ref<GameObject>> _observedObjects;
  /// The phase at which the tutorial ends; -1: the number of observed objects
  /// (all steps). A stop phase beyond that is never reached.
  int _stopPhase = -1;

  template <class F> static void Fields(F& f) {
    f.Add("_observedObjects", &IntroHandController::_observedObjects);
    f.Add("_stopPhase", &IntroHandController::_stopPhase);
  }

  /// Leaves at once in a passed level; otherwise takes the first Animator on
  /// the object or its children and settles the stop phase.
  void Awake() override;
  /// Reads "phase", moves it past every observed object that disappeared at or
  /// after it, and removes the hand when the stop phase is reached (or "phase"
  /// is out of range).
  void Update() override;

  /// The hand's animation state machine, or null.
  Animator* animator() const { return animator_.get(); }

private:
  Ref<Animator> animator_;
};

/// The intro popup. The slingshot and its drag line find it by its IIntroPopup
/// side (inactive objects included) and ignore the pointer while its object is
/// active.
class IntroPopupController : public Component, public IIntroPopup, public IBackHandler {
public:
  template <class F> static void Fields(F& f) { f.Method("ClosePopup", &IntroPopupController::ClosePopup); }

  /// Hides the popup at once in a passed level.
  void Awake() override;
  /// Wired to the popup's close control: activates the scene's hand (inactive
  /// ones are found too) and hides the popup.
  void ClosePopup();

  /// The back key closes the popup while it is shown.
  int BackLayer() const override { return gameObject().activeSelf() ? kPanel : kNone; }
  void OnBack() override { ClosePopup(); }
  void Update() override { BackNavigation::ProcessFrame(); }
};

}  // namespace wf
