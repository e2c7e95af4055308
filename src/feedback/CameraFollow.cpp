/*
 * Connects the level's camera to the object tagged "Player". FixedScroll looks up camera and ship
 * once in Start and then eases the camera toward the ship each frame, while PlayerFollower only
 * passes the ship's transform to a FollowCamera and does no work afterwards. A failed lookup is
 * logged and leaves the camera unmoved by these components.
 */
#include "feedback/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "flight/Spaceship.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/rig/FollowCamera.h"
#include "platform/scene/Runtime.h"

namespace wf {

void FixedScroll::Start() {
  if (Camera* main = Camera::main()) camera = &main->gameObject();
  if (GameObject* player = FindWithTag("Player")) spaceship = player->GetComponent<Spaceship>();
  if (!camera) Debug::LogWarning("FixedScroll on '" + name() + "': no main camera; nothing follows the ship");
  if (!spaceship) Debug::LogWarning("FixedScroll on '" + name() + "': no Spaceship on the object tagged \"Player\"");
}

void FixedScroll::Update() {
  GameObject* cam = camera.get();
  Spaceship* ship = spaceship.get();
  // Tested every frame, since Start may have found neither one.
  if (!cam || !ship) return;
  Transform& t = cam->transform();
  Vector3 at = t.position();
  // SmoothDamp updates `velocity` as it goes; resetting it between frames would break the easing.
  Vector2 next = Mathf::SmoothDamp(Vector2(at), ship->Position(), velocity, smoothTime, Time::deltaTime());
  t.SetPosition({next.x, next.y, at.z});
}

void PlayerFollower::Start() {
  auto* follow = GetComponent<FollowCamera>();
  GameObject* player = FindWithTag("Player");
  if (!follow || !player) {
    Debug::LogWarning("PlayerFollower on '" + name() +
                      "': " + (follow ? "no object tagged \"Player\"" : "no FollowCamera on its object"));
    return;
  }
  follow->SetFollow(&player->transform());
}

}  // namespace wf
