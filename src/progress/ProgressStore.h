// The saved game: the five keys of the key-value store and their text forms.
// Every read and write of those keys goes through here; the format itself is
// described at the top of ProgressStore.cpp.
//
// Reads are lenient: a damaged save never stops the game from starting nor
// loses its good part. Each stored entry that does not parse is skipped with a
// warning naming the key and the text, and the stored value is left as it is
// until the game writes that key again.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/LevelId.h"

namespace wf {

class ProgressStore {
public:
  static constexpr const char* kPassedLevelsKey = "progress.levels.passed";
  static constexpr const char* kCurrentLevelKey = "progress.level.current";
  static constexpr const char* kStarsKeyPrefix = "player.stars.";
  static constexpr const char* kPaidLevelsKey = "progress.levels.paid";
  static constexpr const char* kPaidLevelGroupsKey = "progress.levelGroups.paid";
  /// The player's settings (settings/Settings.h) start so; a wipe keeps them.
  static constexpr const char* kSettingsKeyPrefix = "settings.";

  /// "player.stars." + the level's full name.
  static std::string StarsKey(const LevelId& levelId);

  /// The passed levels in the order of completion, repeats kept; empty when
  /// nothing is stored.
  static std::vector<LevelId> LoadPassedLevels();
  /// Writes the passed levels in order; an empty list writes empty text.
  static void SavePassedLevels(const std::vector<LevelId>& passedLevels);

  /// The current level at session start. A `fullName` that is not blank (the
  /// level of the open level scene) wins; otherwise the stored current level;
  /// otherwise (nothing stored, or the stored text is damaged) Levels::First.
  /// A `fullName` that does not parse is reported and treated as blank. Writes
  /// nothing.
  static LevelId LoadCurrentLevel(std::optional<std::string_view> fullName);
  /// Writes the current level's full name; does nothing without one.
  static void SaveCurrentLevel(const std::optional<LevelId>& currentLevel);

  /// The best stars stored for the level, 0 when none (or when the stored
  /// value is damaged: a text or a negative count, reported once per run).
  static int LoadBestStars(const LevelId& levelId);
  static void SaveBestStars(const LevelId& levelId, int stars);

  /// The bought levels in the order stored.
  static std::vector<LevelId> LoadPaidLevels();
  static void SavePaidLevels(const std::vector<LevelId>& paidLevels);
  /// The group names stored as open, in the order stored (without the Intro
  /// that the group ledger puts first in memory).
  static std::vector<LevelGroup> LoadPaidLevelGroups();
  static void SavePaidLevelGroups(const std::vector<LevelGroup>& paidGroups);

  /// Drops everything the static ledgers (StarsManager, PaidLevelGroupsManager,
  /// PaidLevelsManager) and the settings keep in memory, so that their next
  /// use reads the store again. Tests call it whenever they start on another store.
  static void ResetCaches();
  /// Deletes every key of the store but the player's settings (the reset
  /// button) and drops the progress caches, so nothing from before the wipe
  /// can be written back.
  static void Wipe();
};

}  // namespace wf
