/*
 * Eases this object toward an offset target once per frame, each axis on its own, then hands the
 * resulting x and y to the main camera if that is a different object.
 */
#include "platform/rig/FollowCamera.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/Runtime.h"

namespace wf {

void FollowCamera::SetFollow(Transform* target) { Follow = target ? &target->gameObject() : nullptr; }

Transform* FollowCamera::follow() const { return Follow ? &Follow->transform() : nullptr; }

namespace {

float Axis(float current, float target, float zone, float damping, float dt) {
  // Inside the dead zone the camera rests; outside it aims at the zone's edge.
  float half = std::max(0.0f, zone) * 0.5f;
  float d = target - current;
  if (std::fabs(d) <= half) return current;
  float aim = target - (d > 0 ? half : -half);
  if (!(damping > 0)) return aim;
  if (!(dt > 0)) return current;
  // The exponential makes the easing independent of frame rate: two half steps toward a fixed
  // target land where one whole step does. With zone 2, current 0 and target 5, aim is 4, and
  // after dt equal to damping the result is about 2.53.
  return aim + (current - aim) * std::exp(-dt / damping);
}

}  // namespace

Vector2 FollowCamera::Step(Vector2 current, Vector2 target, float dt) const {
  return {Axis(current.x, target.x, deadZone.x, damping.x, dt), Axis(current.y, target.y, deadZone.y, damping.y, dt)};
}

void FollowCamera::LateUpdate() {
  Transform* target = follow();
  if (!target) return;
  Transform& self = transform();
  Vector3 pose = self.position();
  Vector2 next = Step(Vector2(pose), Vector2(target->position()) + offset, Time::deltaTime());
  self.SetPosition(Vector3(next.x, next.y, pose.z));
  if (Camera* cam = Camera::main(); cam && &cam->gameObject() != &gameObject()) {
    Transform& ct = cam->transform();
    ct.SetPosition(Vector3(next.x, next.y, ct.position().z));
  }
}

}  // namespace wf
