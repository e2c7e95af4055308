// The menu buttons: each carries out one move through the game manager —
// start a level, open the current group's levels menu, open the groups menu,
// open the level map, or wipe all progress. A refused move leaves the menu on screen without a
// message.
#pragma once
#include <optional>

#include "levels/LevelFields.h"
#include "levels/LevelId.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace wf {

/// Starts its level when its own button is clicked.
class StartLevelButton : public Component {
public:
  /// Set in the scene, or by the level map when it makes the button; none
  /// until then.
  std::optional<LevelId> levelId;
  /// The button on the same object, found on creation.
  Ref<Button> button;

  template <class F> static void Fields(F& f) {
    f.Add("levelId", &StartLevelButton::levelId);
    f.Method("StartLevel", &StartLevelButton::StartLevel);
  }

  void Awake() override;
  void OnDestroy() override;
  /// The game manager's StartLevel(levelId); nothing without a level.
  void StartLevel();
};

/// Opens the levels menu of the current level's group (wired to a click hook).
class LevelsMenuButton : public Component {
public:
  template <class F> static void Fields(F& f) { f.Method("OpenLevelsMenu", &LevelsMenuButton::OpenLevelsMenu); }
  void OpenLevelsMenu();
};

/// Opens the menu of level groups (wired to a click hook).
class LevelsGroupsOpener : public Component {
public:
  template <class F> static void Fields(F& f) { f.Method("OpenLevelsGroups", &LevelsGroupsOpener::OpenLevelsGroups); }
  void OpenLevelsGroups();
};

/// Opens the level map, the scene "Map" (wired to a click hook).
class LevelMapOpener : public Component {
public:
  template <class F> static void Fields(F& f) { f.Method("OpenMap", &LevelMapOpener::OpenMap); }
  void OpenMap();
};

/// Wipes the saved progress (every key of the store but the player's
/// settings) and ends the game when its own button is clicked. The settings
/// panel puts it behind a confirmation: a wipe is final.
class ResetProgressButton : public Component {
public:
  /// The button on the same object, found on creation.
  Ref<Button> button;

  template <class F> static void Fields(F& f) { f.Method("Reset", &ResetProgressButton::Reset); }

  void Awake() override;
  void OnDestroy() override;
  /// Deletes every key of the store (not only the game's) but the settings,
  /// then quits. The next start finds no progress and opens the first level.
  void Reset();
};

}  // namespace wf
