/*
 * Pops the earned stars one by one through a chain of coroutines. Show starts StartStarsAnimation,
 * which fixes the count and waits; each ShowStar then handles one slot, waits and starts the next.
 * Value must therefore be set before Show, as later changes are not seen.
 */
#include "hud/ResultStarsUIController.h"

#include <algorithm>

#include "effects/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

namespace wf {

void ResultStar::Start() {
  if (GameObject* empty = _inactive.get()) empty->SetActive(true);
}

void ResultStar::Show() {
  GameObject* earned = _active.get();
  if (!earned) {
    Debug::LogWarning("ResultStar on '" + name() + "', field '_active': no earned look to show");
    return;
  }
  earned->SetActive(true);
  earned->transform().SetLocalScale({3, 3, 3});
  Tweens::Scale(earned->transform(), {1, 1, 1}, 0.4f).SetEase(Ease::Flash);
}

void ResultStarsUIController::SetTotal(int total) {
  if (total == total_) return;
  total_ = total;
  for (size_t i = 0; i < _stars.size(); ++i)
    if (GameObject* slot = _stars[i].get()) slot->SetActive(static_cast<int>(i) < total_);
}

void ResultStarsUIController::Show() { StartCoroutine(StartStarsAnimation()); }

Routine ResultStarsUIController::StartStarsAnimation() {
  // With 3 slots and Value 5 the count is 3, so ShowStar never indexes past _stars; with Value 0
  // the chain ends at its first check.
  int count = std::min(static_cast<int>(_stars.size()), Value);
  co_await Wait(kStarInterval);
  StartCoroutine(ShowStar(0, count));
}

Routine ResultStarsUIController::ShowStar(int index, int total) {
  if (index >= total) co_return;
  GameObject* slot = _stars[static_cast<size_t>(index)].get();
  if (ResultStar* star = slot ? slot->GetComponent<ResultStar>() : nullptr) {
    star->Show();
    SoundManager::PlayResultStar(index);
  } else {
    // A slot without a star still takes its 0.4 s, and the later ones pop as usual.
    Debug::LogWarning("ResultStarsUIController on '" + name() + "', field '_stars[" + std::to_string(index) +
                      "]': no ResultStar to pop");
  }
  co_await Wait(kStarInterval);
  StartCoroutine(ShowStar(index + 1, total));
}

}  // namespace wf
