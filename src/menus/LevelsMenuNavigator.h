// Puts the menu's player marker (the object tagged "Player") on the start
// button of the current level, so the menu opens with the marker at the
// player's place.
#pragma once
#include "platform/core/Object.h"

namespace wf {

class LevelsMenuNavigator : public Component {
public:
  /// The marker, found on creation.
  Ref<GameObject> player;

  /// Finds the marker and moves it onto the first active start button whose
  /// level is the current level; without one the marker stays where the scene
  /// put it. Start buttons whose level is set later (by the level map) are not
  /// seen.
  void Awake() override;
};

}  // namespace wf
