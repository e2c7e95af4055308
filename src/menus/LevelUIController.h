// The tile of one level in a group's levels menu: the level's name and title, its best
// stars out of its possible stars, and whether it is the group's next level to
// play, playable, or not yet available.
#pragma once
#include <vector>

#include "hud/LevelStarsUIController.h"
#include "hud/ShakeUIElement.h"
#include "levels/LevelFields.h"
#include "levels/LevelId.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace wf {

/// A level tile's state; the values are those the scenes and the store know.
enum class UILevelState { _inactive = 0, _active = 1, _selected = 2 };

template <> struct EnumNames<UILevelState> { static constexpr std::array names{"_inactive", "_active", "_selected"}; };

class LevelUIController : public Component {
public:
  wf::LevelId _levelId{LevelGroup::Intro, "1"};
  std::vector<Ref<LevelStarsUIController>> _levelStarsUIs;
  Ref<Text> _text;
  /// The level's title from the catalogue, beside the number; may be unset.
  Ref<Text> _title;
  Ref<GameObject> _activeLevel;
  Ref<GameObject> _inactiveLevel;
  Ref<GameObject> _selectedLevel;
  /// Shaken when a tap is refused; may be unset.
  Ref<ShakeUIElement> _refusedShake;
  /// Decided before the first frame; kept while the menu is shown.
  UILevelState _state = UILevelState::_inactive;

  template <class F> static void Fields(F& f) {
    f.Add("_levelId", &LevelUIController::_levelId);
    f.Add("_levelStarsUIs", &LevelUIController::_levelStarsUIs);
    f.Add("_text", &LevelUIController::_text);
    f.Add("_title", &LevelUIController::_title);
    f.Add("_activeLevel", &LevelUIController::_activeLevel);
    f.Add("_inactiveLevel", &LevelUIController::_inactiveLevel);
    f.Add("_selectedLevel", &LevelUIController::_selectedLevel);
    f.Add("_refusedShake", &LevelUIController::_refusedShake);
    f.Method("StartLevel", &LevelUIController::StartLevel);
    f.Method("TapLocked", &LevelUIController::TapLocked);
  }

  /// The level of the tile.
  const wf::LevelId& LevelId() const { return _levelId; }
  /// True in the playable state (not for the selected next level).
  bool IsActive() const { return _state == UILevelState::_active; }

  /// Fills the name and the star rows and decides the state from the stored
  /// progress, once.
  void Start() override;
  /// Starts the level; a refusal (level or group not paid) leaves the menu as
  /// it is, and the tile answers as TapLocked does.
  void StartLevel();
  /// A tap on the tile of a level not open yet: the tile shakes, the locked
  /// sound plays and a message says why (LockedMessage).
  void TapLocked();
  /// Why the level cannot be played now: "Pass level 3 first" (the first
  /// level before it in its group that is not passed yet), else "Not open yet".
  std::string LockedMessage() const;
};

}  // namespace wf
