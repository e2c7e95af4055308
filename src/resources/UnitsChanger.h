// Pickups and hazards: a tank with a trigger that trades units with the ship.
#pragma once
#include "resources/Tank.h"

namespace wf {

/// A pickup or a hazard: units flow from the tank with the lower traction to
/// the one with the higher, at most the difference of the tractions per contact.
class UnitsChanger : public Tank {
public:
  bool Disappearing = true;

  template <class F> static void Fields(F& f) {
    Tank::Fields(f);
    f.Add("Disappearing", &UnitsChanger::Disappearing);
  }
  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace wf
