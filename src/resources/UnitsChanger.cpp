#include "resources/UnitsChanger.h"

#include <algorithm>

#include "platform/physics/Physics.h"

namespace wf {

// The first tank of `type` on `go`.
static ITank* TankOfType(GameObject& go, wf::UnitType type) {
  ITank* found = nullptr;
  go.ForEachComponent<ITank>([&](ITank& t) {
    if (!found && t.GetUnitType() == type) found = &t;
  });
  return found;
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
  if (limit > 0 && receiver != giver && giver->GetQuantity() > 0) {
    // The receiver's clamp decides; the giver loses exactly what was accepted.
    int moved = receiver->Add(std::min(giver->GetQuantity(), limit), true);
    giver->Add(-moved, true);
  }
  if (Disappearing && giver->GetQuantity() <= 0) gameObject().SetActive(false);
}

}  // namespace wf
