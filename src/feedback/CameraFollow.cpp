#include "feedback/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "flight/Spaceship.h"
#include "platform/core/Log.h"
#include "platform/host/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/rig/FollowCamera.h"

namespace wf {

Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float deltaTime) {
  // The usual game-engine form: a spring with damping ratio 1 and angular
  // frequency 2 / smoothTime, stepped with a rational fit of its exponential.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector2 change = current - target;
  Vector2 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  Vector2 result = target + (change + temp) * decay;
  // Arriving past the target: stop on it instead of swinging back.
  if (Vector2::Dot(target - current, result - target) > 0) {
    result = target;
    velocity = Vector2();
  }
  return result;
}

void FixedScroll::Start() {
  if (Camera* main = Camera::main()) camera = &main->gameObject();
  if (GameObject* player = FindWithTag("Player")) spaceship = player->GetComponent<Spaceship>();
  if (!camera) Debug::LogWarning("FixedScroll on '" + name() + "': no main camera; nothing follows the ship");
  if (!spaceship)
    Debug::LogWarning("FixedScroll on '" + name() + "': no Spaceship on the object tagged \"Player\"");
}

void FixedScroll::Update() {
  GameObject* cam = camera.get();
  Spaceship* ship = spaceship.get();
  if (!cam || !ship) return;
  Transform& t = cam->transform();
  Vector3 at = t.position();
  Vector2 next = SmoothDamp(Vector2(at), ship->Position(), velocity, smoothTime, Time::deltaTime());
  t.SetPosition({next.x, next.y, at.z});
}

void PlayerFollower::Start() {
  auto* follow = GetComponent<FollowCamera>();
  GameObject* player = FindWithTag("Player");
  if (!follow || !player) {
    Debug::LogWarning("PlayerFollower on '" + name() + "': " +
                      (follow ? "no object tagged \"Player\"" : "no FollowCamera on its object"));
    return;
  }
  follow->SetFollow(&player->transform());
}

}  // namespace wf
