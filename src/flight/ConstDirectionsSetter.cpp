/*
 * Copies the zone's direction to an entering ship; objects without a Spaceship are ignored.
 */
#include "flight/ConstDirectionsSetter.h"

#include "flight/Spaceship.h"

namespace wf {

void ConstDirectionsSetter::OnTriggerEnter2D(Collider2D& other) {
  if (auto* ship = other.gameObject().GetComponent<Spaceship>()) ship->ReversedPathDirection = ReverceDirection;
}

}  // namespace wf
