// The swipe control's kick maker: listens to every swipe detector and queues
// one kick per swipe for the ship's engine, along the finger's movement and as
// strong as the flick was fast. The engine spends this queue only in a scene
// without a slingshot; with one, swipes are queued and never paid.
#pragma once
#include <deque>
#include <vector>

#include "control/SwipeDetectors.h"
#include "flight/ControlSchemes.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class SwipeForceProcessor : public Component, public ISwipeForceProcessor {
public:
  /// Kicks waiting for the engine, oldest first, force units.
  std::deque<Vector2> Kicks;
  /// Force per pixel per millisecond of swipe speed.
  float ForcePower = 5;

  template <class F> static void Fields(F& f) { f.Add("ForcePower", &SwipeForceProcessor::ForcePower); }

  /// Starts listening to swipes; they arrive until this component is destroyed.
  /// Finds the scene's popups (a level's hint card): while one is shown a
  /// swipe queues nothing, so a flick on the card never kicks the ship behind it.
  void Awake() override;
  /// Stops listening.
  void OnDestroy() override;

  /// (StartPosition − EndPosition) × ForcePower / Duration: the finger's speed
  /// in pixels per millisecond times ForcePower, along the movement. Screen
  /// pixels are force units here. A swipe that took no time has no speed to
  /// measure and gives the zero vector.
  Vector2 CalculateForce(const SwipeData& data) const;

  std::deque<Vector2>& KickQueue() override { return Kicks; }

private:
  void OnSwipe(const SwipeData& data);
  bool IsPopupActive() const;
  Subscription subscription_;
  std::vector<Ref<Component>> popupOwners_;
};

}  // namespace wf
