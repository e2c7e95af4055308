// The stars ledger: the best number of stars ever brought to the exit of each
// level, and their sums for the menus, the payment checks and analytics.
//
// Per-level counts are read from the store on every query; only the total
// over all levels is kept in memory, computed on the first Get() and then kept
// up to date by Save.
#pragma once
#include <cstdint>
#include <optional>

#include "levels/LevelId.h"

namespace wf {

class StarsManager {
public:
  /// The best stars summed over all catalogue levels (cached after the first call).
  static int Get();
  /// The level's best stars; 0 when none is saved.
  static int Get(const LevelId& levelId);
  /// The best stars summed over the group's levels (not cached).
  static int GetGroupStars(LevelGroup groupName);
  /// The stars the group's levels offer, summed: 12 for Intro, 15 for the
  /// other groups, 0 for Test.
  static int GetGroupPossibleStars(LevelGroup groupName);
  /// Stores `starsCount` as the level's best when it beats the stored best, and
  /// moves a computed total by the difference when the level is in the catalogue. Returns true when it did; false
  /// (and nothing written) when the stored best is as high or higher.
  static bool Save(const LevelId& levelId, int starsCount);

  /// Forgets the cached total (see ProgressStore::ResetCaches).
  static void ResetCache() { summ_.reset(); }

private:
  // Kept wider than the counts so that damaged huge values cannot overflow.
  static std::optional<int64_t> summ_;
};

}  // namespace wf
