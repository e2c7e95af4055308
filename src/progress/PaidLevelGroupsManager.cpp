/*
 * Decides which level groups are open by comparing the total of best stars with a fixed price
 * table and keeping the unlocks in a list cached over ProgressStore. Queries and purchases reach
 * that list through Paid, which loads it on first use; Add extends the cache, then stores it
 * whole. Buy checks only the star total, so a repeated purchase appends the group again.
 */
#include "progress/PaidLevelGroupsManager.h"

#include <algorithm>

#include "progress/ProgressStore.h"
#include "progress/StarsManager.h"

namespace wf {

std::optional<std::vector<LevelGroup>> PaidLevelGroupsManager::paid_;

const std::vector<std::pair<LevelGroup, int>>& PaidLevelGroupsManager::Prices() {
  // Along the order of play (Intro, Enemies, VortexLand, CircleWorld) the
  // prices rise: 6, 15, 21.
  static const std::vector<std::pair<LevelGroup, int>> prices = {
      {LevelGroup::CircleWorld, 21}, {LevelGroup::Enemies, 6}, {LevelGroup::VortexLand, 15}};
  return prices;
}

const std::vector<LevelGroup>& PaidLevelGroupsManager::Paid() {
  if (!paid_) {
    // Intro is always open; the stored list (Intro included) follows it.
    paid_.emplace(1, LevelGroup::Intro);
    for (LevelGroup group : ProgressStore::LoadPaidLevelGroups()) paid_->push_back(group);
  }
  return *paid_;
}

int PaidLevelGroupsManager::GetLevelGroupPrice(LevelGroup group) {
  for (const auto& [priced, price] : Prices())
    if (priced == group) return price;
  return 0;
}

bool PaidLevelGroupsManager::IsPaymentRequired(LevelGroup group) {
  const auto& prices = Prices();
  const bool priced = std::any_of(prices.begin(), prices.end(), [&](const auto& p) { return p.first == group; });
  return priced && !IsLevelGroupPaid(group);
}

void PaidLevelGroupsManager::Add(LevelGroup group) {
  // Load first: paid_ must hold a value before the append, and the save replaces the whole stored
  // list.
  Paid();
  paid_->push_back(group);
  ProgressStore::SavePaidLevelGroups(*paid_);
}

bool PaidLevelGroupsManager::IsLevelGroupPaid(LevelGroup group) {
  const auto& paid = Paid();
  return std::find(paid.begin(), paid.end(), group) != paid.end();
}

bool PaidLevelGroupsManager::Buy(LevelGroup group) {
  // With 15 stars both Enemies (6) and VortexLand (15) pass, but CircleWorld (21) does not.
  const bool success = StarsManager::Get() >= GetLevelGroupPrice(group);
  if (success) Add(group);
  return success;
}

}  // namespace wf
