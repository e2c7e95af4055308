#include "flight/OrbitMover.h"

#include <cmath>

#include "platform/physics/Physics.h"
#include "platform/scene/Runtime.h"

namespace wf {

Vector2 OrbitMover::PositionAt(double seconds, Vector2 centre) const {
  const double degrees = phase + (clockwise ? -1.0 : 1.0) * angularSpeed * seconds;
  const double a = degrees * 3.14159265358979323846 / 180.0;
  return centre + Vector2(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))) * radius;
}

Vector2 OrbitMover::Centre() {
  if (GameObject* o = around.get()) {
    lastCentre_ = Vector2(o->transform().position());
    haveCentre_ = true;
  }
  return haveCentre_ ? lastCentre_ : center;
}

void OrbitMover::MoveTo(Vector2 p) {
  // A body is moved through the physics (for the coming step); anything else
  // by its transform, which the physics picks up for static colliders.
  if (auto* rb = GetComponent<Rigidbody2D>()) rb->MovePosition(p);
  Transform& t = transform();
  const Vector3 now = t.position();
  t.SetPosition(Vector3(p.x, p.y, now.z));
}

void OrbitMover::Start() { MoveTo(PositionAt(elapsed_, Centre())); }

void OrbitMover::FixedUpdate() {
  elapsed_ += Time::fixedDeltaTime();
  MoveTo(PositionAt(elapsed_, Centre()));
}

}  // namespace wf
