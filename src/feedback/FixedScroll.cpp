#include "feedback/FixedScroll.h"

#include "flight/Spaceship.h"
#include "platform/core/Log.h"
#include "platform/host/Runtime.h"
#include "platform/render/Camera.h"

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
  if (!cam || !ship) return;
  Transform& t = cam->transform();
  Vector3 at = t.position();
  Vector2 next = Mathf::SmoothDamp(Vector2(at), ship->Position(), velocity, smoothTime, Time::deltaTime());
  t.SetPosition({next.x, next.y, at.z});
}

}  // namespace wf
