// The groups menu once the whole chain is flown: when the last level of the
// level tree (the one with no level after it) is passed, the menu shows the
// closing look with the total of best stars out of every star the game offers,
// and says whether stars are still out there to catch. Before that it shows its
// usual look. Decided once, before the first frame, from the stored progress.
#pragma once
#include <optional>

#include "levels/LevelId.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace wf {

class GameCompleteUIController : public Component {
public:
  /// Shown while the game is not complete (for example the "choose a galaxy" line).
  Ref<GameObject> _playingLook;
  /// Shown once the game is complete: the closing message.
  Ref<GameObject> _completeLook;
  /// Inside the closing look: shown when every star is stored, or when some are still missing.
  Ref<GameObject> _allStarsLook;
  Ref<GameObject> _starsLeftLook;
  /// "{0}/{1}": best stars over all levels out of all the levels' stars.
  Ref<Text> _starsText;

  template <class F> static void Fields(F& f) {
    f.Add("_playingLook", &GameCompleteUIController::_playingLook);
    f.Add("_completeLook", &GameCompleteUIController::_completeLook);
    f.Add("_allStarsLook", &GameCompleteUIController::_allStarsLook);
    f.Add("_starsLeftLook", &GameCompleteUIController::_starsLeftLook);
    f.Add("_starsText", &GameCompleteUIController::_starsText);
  }

  void Start() override;

  /// The level the chain ends with: from the tree's root, first children until
  /// a level has none.
  static LevelId LastLevel();
  /// Whether the last level of the chain is passed in the saved game.
  static bool IsGameComplete();
  /// Every star of every level in the catalogue.
  static int PossibleStars();
};

}  // namespace wf
