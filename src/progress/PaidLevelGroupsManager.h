// The ledger of level groups: their prices in stars and the groups that are
// open. A price is a threshold on the total of best stars, not a cost: buying
// spends nothing and only records the unlock for good.
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "levels/LevelId.h"

namespace wf {

class PaidLevelGroupsManager {
public:
  /// Group prices in stars, in this order: CircleWorld 21, Enemies 6,
  /// VortexLand 15. Intro and Test have none.
  static const std::vector<std::pair<LevelGroup, int>>& Prices();
  /// The open groups: Intro first, then the groups read from the store in their
  /// stored order (so Intro appears again when the stored list holds it), then
  /// those bought in this run. Loaded on first use.
  static const std::vector<LevelGroup>& Paid();
  /// The group's price; 0 for a group without one.
  static int GetLevelGroupPrice(LevelGroup group);
  /// True when the group has a price and is not open.
  static bool IsPaymentRequired(LevelGroup group);
  /// Appends `group` to Paid (repeats are not checked) and writes the whole list.
  static void Add(LevelGroup group);
  /// True when `group` is in Paid.
  static bool IsLevelGroupPaid(LevelGroup group);
  /// A purchase: succeeds when the total of best stars has reached the group's
  /// price (a group without a price always succeeds), and then Add(group).
  /// Nothing is spent; whether the group has a price or is open already is
  /// not checked. Returns whether it succeeded.
  static bool Buy(LevelGroup group);

  /// Forgets the loaded list (see ProgressStore::ResetCaches).
  static void ResetCache() { paid_.reset(); }

private:
  static std::optional<std::vector<LevelGroup>> paid_;
};

}  // namespace wf
