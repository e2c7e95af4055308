/*
 * Shows one level group as open, affordable or out of reach, and handles taps to enter or buy it.
 * Start reads the payment state and star totals once to pick the look; later taps ask the game
 * manager again, so they act on current progress. A purchase animates the lock, and ShowOpened
 * switches the look when the fall completes.
 */
#include "menus/LevelsGroupUIController.h"

#include <string>

#include "effects/SoundManager.h"
#include "hud/ShakeUIElement.h"
#include "progress/GameManager.h"
#include "progress/PaidLevelGroupsManager.h"
#include "progress/StarsManager.h"
#include "settings/SettingsPanel.h"

namespace wf {

namespace {
void SetActive(const Ref<GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}
void SetText(const Ref<Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}
}  // namespace

void LevelsGroupUIController::Start() {
  GameManager* gm = GameManager::instance();
  bool paymentRequired = gm->IsGroupPaymentRequired(_group);
  int groupStars = StarsManager::GetGroupStars(_group);
  int allStars = StarsManager::Get();
  int possible = StarsManager::GetGroupPossibleStars(_group);
  int price = PaidLevelGroupsManager::GetLevelGroupPrice(_group);
  // The price is a threshold on the total, which a purchase does not reduce.
  bool reachable = paymentRequired && allStars >= price;

  // Just one of the three looks is shown: at price 15, a total of 12 shows blocked and 15 shows
  // ready, while a group with no payment due shows opened.
  SetActive(_openedGroup, !paymentRequired);
  SetActive(_readyToUnlockGroup, reachable);
  SetActive(_blockedGroup, paymentRequired && !reachable);

  SetText(_starsText, std::to_string(groupStars) + "/" + std::to_string(possible));
  SetText(_starsNeededText, std::to_string(price));
}

void LevelsGroupUIController::OpenLevelsMenu() {
  GameManager* gm = GameManager::instance();
  if (gm->IsGroupPaymentRequired(_group)) {
    SoundManager::Play(Sfx::Locked);
    if (_refusedShake) _refusedShake->Shake();
    MenuToast::Show(LockedMessage());
  }
  // Reached after a refusal too; the feedback above does not return early.
  gm->OpenLevelsMenu(_group);
}

std::string LevelsGroupUIController::LockedMessage() const {
  int price = PaidLevelGroupsManager::GetLevelGroupPrice(_group);
  int stars = StarsManager::Get();
  // The same >= as in Start, so a total equal to the price counts as enough.
  if (stars >= price) return "Tap Unlock to open it";
  return "Needs " + std::to_string(price) + " \u2605 \u2014 you have " + std::to_string(stars);
}

void LevelsGroupUIController::UnlockLevelsMenu() {
  GameManager* gm = GameManager::instance();
  if (!gm->IsGroupPaymentRequired(_group)) return;
  // The drop follows the request without looking at its result: the unlock
  // control is reachable in the ready look only, where the purchase succeeds.
  if (gm->BuyGroup(_group)) SoundManager::Play(Sfx::Unlock);

  GameObject* lock = _lock.get();
  if (!lock) {
    ShowOpened();
    return;
  }
  // The shake ends before the drop reads the lock's position to work out its target.
  if (auto* shake = lock->GetComponent<ShakeUIElement>()) {
    shake->Stop();
    shake->SetEnabled(false);
  }
  Ref<LevelsGroupUIController> self(this);
  // The target is an absolute height: a lock at y 300 falls to -500.
  unlockTween_ = Tweens::MoveY(lock->transform(), lock->transform().position().y - kLockDrop, kLockDropDuration)
                     .SetEase(Ease::InBack)
                     .OnComplete([self] {
                       if (self) self->ShowOpened();
                     });
}

void LevelsGroupUIController::ShowOpened() {
  SetActive(_lock, false);
  SetActive(_openedGroup, true);
  SetActive(_readyToUnlockGroup, false);
}

}  // namespace wf
