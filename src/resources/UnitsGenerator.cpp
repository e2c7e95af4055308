/*
 * Adds units to the object's first tank of the chosen type, at most once a frame, so periods
 * missed in a long frame are not made up.
 */
#include "resources/UnitsGenerator.h"

#include "platform/scene/Runtime.h"

namespace wf {

void UnitsGenerator::Awake() {
  for (ITank* t : gameObject().GetComponents<ITank>())
    if (t->GetUnitType() == UnitType) {
      tank_ = t;
      break;
    }
}

void UnitsGenerator::Update() {
  DateTime now = Runtime::Current()->clock().Now();
  if (dateTime && !(*dateTime < now)) return;
  dateTime = DateTime{now.seconds + frequency / 1000.0};
  if (tank_) tank_->Add(value, true);
}

}  // namespace wf
