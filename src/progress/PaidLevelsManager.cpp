/*
 * Keeps the prices of single levels and a list of the bought ones, cached over ProgressStore. A
 * purchase runs from Buy, which compares the star total with the price, to Add, which extends the
 * cache and rewrites the stored list; IsPaymentRequired then finds the level there and returns
 * false.
 */
#include "progress/PaidLevelsManager.h"

#include <algorithm>

#include "progress/ProgressStore.h"
#include "progress/StarsManager.h"

namespace wf {

std::optional<std::vector<LevelId>> PaidLevelsManager::paidLevels_;

const std::vector<std::pair<LevelId, int>>& PaidLevelsManager::Prices() {
  static const std::vector<std::pair<LevelId, int>> prices = {{LevelId(LevelGroup::Test, "1"), 2},
                                                              {LevelId(LevelGroup::Test, "2"), 1}};
  return prices;
}

const std::vector<LevelId>& PaidLevelsManager::Paid() {
  // An empty stored list still fills the optional, so the store is not read again until
  // ResetCache.
  if (!paidLevels_) paidLevels_ = ProgressStore::LoadPaidLevels();
  return *paidLevels_;
}

int PaidLevelsManager::GetLevelPrice(const LevelId& levelId) {
  for (const auto& [priced, price] : Prices())
    if (priced == levelId) return price;
  return 0;
}

bool PaidLevelsManager::IsPaymentRequired(const LevelId& levelId) {
  const auto& prices = Prices();
  const bool priced = std::any_of(prices.begin(), prices.end(), [&](const auto& p) { return p.first == levelId; });
  return priced && !IsLevelPaid(levelId);
}

void PaidLevelsManager::Add(const LevelId& levelId) {
  // Brings in the levels bought earlier, which the save below would otherwise overwrite.
  Paid();
  paidLevels_->push_back(levelId);
  ProgressStore::SavePaidLevels(*paidLevels_);
}

bool PaidLevelsManager::IsLevelPaid(const LevelId& levelId) {
  const auto& paid = Paid();
  return std::find(paid.begin(), paid.end(), levelId) != paid.end();
}

bool PaidLevelsManager::Buy(const LevelId& levelId) {
  // A total of 1 buys Test/2 (price 1) but not Test/1 (price 2).
  const bool success = StarsManager::Get() >= GetLevelPrice(levelId);
  if (success) Add(levelId);
  return success;
}

}  // namespace wf
