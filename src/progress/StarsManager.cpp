#include "progress/StarsManager.h"

#include <algorithm>
#include <climits>

#include "levels/Levels.h"
#include "progress/ProgressStore.h"

namespace wf {
namespace {

int Clamped(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

std::optional<int64_t> StarsManager::summ_;

int StarsManager::Get() {
  if (!summ_) {
    int64_t sum = 0;
    for (const Level& level : Levels::All()) sum += Get(level.Id());
    summ_ = sum;
  }
  return Clamped(*summ_);
}

int StarsManager::Get(const LevelId& levelId) { return ProgressStore::LoadBestStars(levelId); }

int StarsManager::GetGroupStars(LevelGroup groupName) {
  int64_t sum = 0;
  for (const Level& level : Levels::GetGroupLevels(groupName)) sum += Get(level.Id());
  return Clamped(sum);
}

int StarsManager::GetGroupPossibleStars(LevelGroup groupName) {
  int sum = 0;
  for (const Level& level : Levels::GetGroupLevels(groupName)) sum += level.Stars();
  return sum;
}

bool StarsManager::Save(const LevelId& levelId, int starsCount) {
  const int old = Get(levelId);
  if (old >= starsCount) return false;
  ProgressStore::SaveBestStars(levelId, starsCount);
  // The total covers catalogue levels only; a level outside it (a Test level)
  // must not move it, or the total would change on the next run.
  if (summ_ && Levels::Get(levelId)) *summ_ += static_cast<int64_t>(starsCount) - old;
  return true;
}

}  // namespace wf
