// The tile of one level group in the groups menu: the group's earned stars out
// of its possible stars, its price, and one of three looks — open, for sale and
// out of reach, for sale and affordable. An affordable group is bought from its
// tile: the lock drops away and the open look appears.
#pragma once
#include "hud/ShakeUIElement.h"
#include "levels/LevelFields.h"
#include "levels/LevelId.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

namespace wf {

class LevelsGroupUIController : public Component {
public:
  /// How far (world units, screen pixels on an overlay canvas) and how long
  /// (seconds of game time) the lock falls when the group is bought.
  static constexpr float kLockDrop = 800;
  static constexpr float kLockDropDuration = 1;

  LevelGroup _group = LevelGroup::Intro;
  Ref<Text> _starsText;
  Ref<Text> _starsNeededText;
  Ref<GameObject> _openedGroup;
  Ref<GameObject> _blockedGroup;
  Ref<GameObject> _readyToUnlockGroup;
  Ref<GameObject> _lock;
  /// Shaken when a tap on a group for sale is refused; may be unset.
  Ref<ShakeUIElement> _refusedShake;

  template <class F> static void Fields(F& f) {
    f.Add("_group", &LevelsGroupUIController::_group);
    f.Add("_starsText", &LevelsGroupUIController::_starsText);
    f.Add("_starsNeededText", &LevelsGroupUIController::_starsNeededText);
    f.Add("_openedGroup", &LevelsGroupUIController::_openedGroup);
    f.Add("_blockedGroup", &LevelsGroupUIController::_blockedGroup);
    f.Add("_readyToUnlockGroup", &LevelsGroupUIController::_readyToUnlockGroup);
    f.Add("_lock", &LevelsGroupUIController::_lock);
    f.Add("_refusedShake", &LevelsGroupUIController::_refusedShake);
    f.Method("OpenLevelsMenu", &LevelsGroupUIController::OpenLevelsMenu);
    f.Method("UnlockLevelsMenu", &LevelsGroupUIController::UnlockLevelsMenu);
  }

  /// Decides the look and the texts once, from the stored progress.
  void Start() override;

  /// Opens the group's levels menu; the game manager refuses a group that
  /// still requires payment, and the menu stays as it is while the tile
  /// shakes, the locked sound plays and a message says why (LockedMessage).
  void OpenLevelsMenu();
  /// Why the group does not open: "Needs 15 ★ — you have 12", or, once the
  /// stars reach its price, that the unlock button opens it.
  std::string LockedMessage() const;
  /// Buys the group and drops the lock; the open look shows when the lock has
  /// fallen. Does nothing for a group that no longer requires payment. The
  /// stars texts keep what they showed until the scene loads again.
  void UnlockLevelsMenu();

  /// The running lock drop (empty before an unlock).
  const Tween& unlockTween() const { return unlockTween_; }

private:
  void ShowOpened();
  Tween unlockTween_;
};

}  // namespace wf
