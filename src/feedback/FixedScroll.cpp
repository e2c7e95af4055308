/*
 * Eases the main camera toward the player's ship in the x-y plane. Start resolves both objects
 * once, and Update does nothing unless both are there.
 */
#include "feedback/FixedScroll.h"

#include "flight/Spaceship.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Runtime.h"

namespace wf {

void FixedScroll::Start() {
  if (Camera* main = Camera::main()) camera_ = &main->gameObject();
  if (GameObject* player = FindWithTag("Player")) spaceship_ = player->GetComponent<Spaceship>();
  if (!camera_) Debug::LogWarning("FixedScroll on '" + name() + "': no main camera; nothing follows the ship");
  if (!spaceship_) Debug::LogWarning("FixedScroll on '" + name() + "': no Spaceship on the object tagged \"Player\"");
}

void FixedScroll::Update() {
  GameObject* cam = camera_.get();
  Spaceship* ship = spaceship_.get();
  if (!cam || !ship) return;
  Transform& t = cam->transform();
  Vector3 at = t.position();
  // `velocity` carries the damping state from one call to the next, so other code should not
  // overwrite it in mid-motion.
  Vector2 next = Mathf::SmoothDamp(Vector2(at), ship->Position(), velocity, smoothTime, Time::deltaTime());
  t.SetPosition({next.x, next.y, at.z});
}

}  // namespace wf
