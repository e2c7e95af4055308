#include "flight/ForcePoint.h"

#include <cmath>

namespace wf {

void ForcePoint::Start() {
  rigidBody_ = GetComponent<Rigidbody2D>();
  MassPoint = GetComponent<IMassPoint>();
}

Vector2 ForcePoint::Position() const {
  if (Rigidbody2D* rb = rigidBody_.get()) return rb->position();
  return Vector2(transform().position());
}

Vector2 ForcePoint::Velocity() const {
  if (Rigidbody2D* rb = rigidBody_.get()) return rb->velocity();
  return {};
}

void ForcePoint::ApplyForce(Vector2 force) {
  // Not a number and infinity are dropped as well: either would poison the body.
  if (!std::isfinite(force.x) || !std::isfinite(force.y)) return;
  if (!(force.sqrMagnitude() > MIN_FORCE_TO_CONSIDER)) return;
  if (Rigidbody2D* rb = rigidBody_.get()) rb->AddForce(force, ForceMode2D::Force);
}

}  // namespace wf
