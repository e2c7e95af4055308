/*
 * Decides each frame whether the play is lost and keeps the card in step with that. Update works
 * out the current reason, then compares it with shownFor_, the reason the card was last put up
 * for, and with dismissed_, which records that the player closed it. Show and Hide keep shownFor_
 * current, which is how Update tells its own hiding from the player's.
 */
#include "hud/TryAgainPrompt.h"

#include "flight/BlackHole.h"
#include "flight/GravityForceCalculator.h"
#include "flight/Spaceship.h"
#include "hud/FaderPanel.h"
#include "hud/PauseMenu.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"
#include "resources/Tank.h"

namespace wf {

namespace {
// The level is being played: the HUD shows (the victory screen hides it).
bool InPlay() {
  GameObject* hud = FindWithTag("HUD");
  auto* group = hud ? hud->GetComponent<CanvasGroup>() : nullptr;
  // A scene without a HUD, or a HUD without a CanvasGroup, counts as being played.
  return !group || group->alpha > 0.5f;
}
}  // namespace

bool TryAgainPrompt::IsCaptured(const Spaceship& ship) {
  std::vector<const IMassPoint*> holes;
  for (BlackHole* b : FindObjectsOfType<BlackHole>()) holes.push_back(b);
  return GravityForceCalculator::GetCapturingBlackHole(ship, holes) != nullptr;
}

void TryAgainPrompt::Start() {
  area_ = LevelArea::Current();
  if (GameObject* card = _card.get()) card->SetActive(false);
}

bool TryAgainPrompt::IsShown() const {
  GameObject* card = _card.get();
  auto* panel = card ? card->GetComponent<FaderPanel>() : nullptr;
  return panel && panel->shown();
}

void TryAgainPrompt::Update() {
  GameObject* shipObject = FindWithTag("Player");
  Spaceship* ship = shipObject ? shipObject->GetComponent<Spaceship>() : nullptr;
  // No ship in play (lost, through the exit) or the level is over: nothing to retry.
  if (!ship || !InPlay()) {
    // dismissed_ needs no reset here: the next real reason differs from None and clears it.
    reason_ = Reason::None;
    outside_ = 0;
    if (IsShown()) Hide();
    return;
  }
  // Leaves the reason, the timer and the card untouched until play goes on.
  if (PauseMenu::IsGamePaused()) return;

  // One frame back inside starts the count again from 0.
  if (area_.Contains(ship->Position())) outside_ = 0;
  else outside_ += Time::deltaTime();
  PlayerTank* fuel = FindPlayerTank(shipObject, UnitType::Fuel);
  // The search through the black holes comes last, so it runs only with an empty tank.
  const bool stuck = fuel && fuel->Quantity <= 0 && IsCaptured(*ship);

  // Capture wins when both reasons hold. With a limit of 3, exactly 3 s outside is not yet enough.
  Reason now = stuck ? Reason::Captured : outside_ > _outsideSeconds ? Reason::OutsideArea : Reason::None;
  // A switch from one reason straight to the other also lets a closed card come back.
  if (now != reason_) dismissed_ = false;
  reason_ = now;

  if (now == Reason::None) {
    if (IsShown()) Hide();
    return;
  }
  if (IsShown()) {
    if (shownFor_ != now) Show(now);
  } else if (shownFor_ != Reason::None) {
    // The card went away without us: the player closed it (back key).
    dismissed_ = true;
    // Cleared so that the closing is noticed once; from then on dismissed_ keeps the card down.
    shownFor_ = Reason::None;
  } else if (!dismissed_) {
    Show(now);
  }
}

void TryAgainPrompt::Show(Reason why) {
  shownFor_ = why;
  if (Text* t = _reasonText.get()) t->text = why == Reason::Captured ? _capturedText : _outsideText;
  GameObject* card = _card.get();
  if (auto* panel = card ? card->GetComponent<FaderPanel>() : nullptr) {
    if (!panel->shown()) panel->Show();
  }
}

void TryAgainPrompt::Hide() {
  // Without this the next Update would take the hidden card for one the player closed.
  shownFor_ = Reason::None;
  GameObject* card = _card.get();
  if (auto* panel = card ? card->GetComponent<FaderPanel>() : nullptr) panel->Hide();
}

}  // namespace wf
