// The ledger of single levels that carry a price in stars, and the levels
// bought. No catalogue level has a price: the priced levels are Test levels.
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "levels/LevelId.h"

namespace wf {

class PaidLevelsManager {
public:
  /// Level prices in stars, in this order: Test/1 2, Test/2 1.
  static const std::vector<std::pair<LevelId, int>>& Prices();
  /// The bought levels in the order stored, then those bought in this run.
  /// Loaded on first use.
  static const std::vector<LevelId>& Paid();
  /// The level's price; 0 for a level without one.
  static int GetLevelPrice(const LevelId& levelId);
  /// True when the level has a price and is not bought.
  static bool IsPaymentRequired(const LevelId& levelId);
  /// Appends `levelId` to Paid (repeats are not checked) and writes the whole list.
  static void Add(const LevelId& levelId);
  /// True when `levelId` is in Paid.
  static bool IsLevelPaid(const LevelId& levelId);
  /// A purchase: succeeds when the total of best stars has reached the level's
  /// price, and then Add(levelId). Nothing is spent. Returns whether it succeeded.
  static bool Buy(const LevelId& levelId);

  /// Forgets the loaded list (see ProgressStore::ResetCaches).
  static void ResetCache() { paidLevels_.reset(); }

private:
  static std::optional<std::vector<LevelId>> paidLevels_;
};

}  // namespace wf
