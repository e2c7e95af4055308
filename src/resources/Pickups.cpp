/*
 * Moves units between tanks on contact, refills tanks over time and completes the level at the
 * exit. A contact pairs two tanks of one unit type and passes units towards the higher traction;
 * both sides change through Add, so the amount the receiver accepts is the amount the giver loses.
 */
#include "resources/Pickups.h"

#include <algorithm>

#include "feedback/FxManager.h"
#include "feedback/Haptic.h"
#include "feedback/SoundManager.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Runtime.h"
#include "progress/GameManager.h"

namespace wf {

// The first tank of `type` on `go`.
static ITank* TankOfType(GameObject& go, wf::UnitType type) {
  for (ITank* t : go.GetComponents<ITank>())
    if (t->GetUnitType() == type) return t;
  return nullptr;
}

void UnitsChanger::OnTriggerEnter2D(Collider2D& other) {
  ITank* theirs = TankOfType(other.gameObject(), UnitType);
  if (!theirs) return;
  ITank* receiver;
  ITank* giver;
  int limit;
  if (theirs->GetTraction() > Traction) {
    receiver = theirs;
    giver = this;
    limit = theirs->GetTraction() - Traction;
  } else {  // equal tractions included: the pickup receives
    receiver = this;
    giver = theirs;
    limit = Traction - theirs->GetTraction();
  }
  // With tractions 0 and 30 and 50 units in the giver, 30 are offered; a receiver with room for 10
  // takes 10 and the giver keeps 40. Equal tractions move nothing.
  if (limit > 0 && receiver != giver && giver->GetQuantity() > 0) {
    // The receiver's clamp decides; the giver loses exactly what was accepted.
    int moved = receiver->Add(std::min(giver->GetQuantity(), limit), true);
    giver->Add(-moved, true);
  }
  if (Disappearing && giver->GetQuantity() <= 0) gameObject().SetActive(false);
}

void UnitsGenerator::Awake() {
  for (ITank* t : gameObject().GetComponents<ITank>())
    if (t->GetUnitType() == UnitType) {
      tank = t;
      break;
    }
}

void UnitsGenerator::Update() {
  DateTime now = Runtime::Current()->clock().Now();
  if (dateTime && !(*dateTime < now)) return;
  // Counted from now rather than from the previous due time, so a long frame brings one addition,
  // not one for each period missed.
  dateTime = DateTime{now.seconds + frequency / 1000.0};
  if (tank) tank->Add(value, true);
}

void Exit::OnTriggerEnter2D(Collider2D& other) {
  if (other.gameObject().tag != "Player") return;
  FxManager::RunFx(_fx, transform().position());
  VibrationManager::Run(_vibration);
  SoundManager::Play(Sfx::Exit);
  GameManager::instance()->CompleteLevel(0.5f);
  other.gameObject().SetActive(false);
}

}  // namespace wf
