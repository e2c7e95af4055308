#include "control/PlayerController.h"

#include "control/ControlHooks.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Runtime.h"

namespace wf {

namespace {
// The pointer in the world; without a main camera the world cannot be reached
// and the pointer reads as the origin.
Vector2 PointerInWorld() {
  Camera* cam = Camera::main();
  if (!cam) return {};
  const Vector3 screen = Input::mousePosition();
  return Vector2(cam->ScreenToWorldPoint(Vector3(screen.x, screen.y, 0)));
}
}  // namespace

void PlayerController::Awake() {
  line_ = GetComponent<LineRenderer>();
  if (LineRenderer* line = line_.get(); line && line->positionCount() < 2) line->SetPositionCount(2);
  body_ = GetComponentInParent<Rigidbody2D>();
}

LineRenderer* PlayerController::line() const { return line_.get(); }

void PlayerController::Start() {
  if (GameObject* p = pointer.get()) p->SetActive(false);
}

void PlayerController::EndPull() {
  if (!pulling_) return;
  pulling_ = false;
  Time::SetTimeScale(1);
}

void PlayerController::OnDisable() { EndPull(); }
void PlayerController::OnDestroy() { EndPull(); }

void PlayerController::Update() {
  // While paused the pointer belongs to the pause panel. A pull the pause cut
  // into goes on after it only if the finger stayed down; otherwise it ends
  // without a push once game time runs again.
  if (ControlHooks::IsGamePaused()) return;
  if (pulling_ && !Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) {
    if (GameObject* p = pointer.get()) p->SetActive(false);
    EndPull();
    return;
  }
  GameObject* p = pointer.get();
  LineRenderer* line = line_.get();
  const Vector3 origin = transform().position();

  if (Input::GetMouseButtonDown(0)) {
    Time::SetTimeScale(timeScale);
    pulling_ = true;
    fingerStartposition_ = PointerInWorld();
    if (line) line->SetPosition(0, origin);
  }

  if (Input::GetMouseButton(0)) {
    if (p) p->SetActive(true);
    currentFingerPosition_ = PointerInWorld();
    distance_ = Vector2::Distance(fingerStartposition_, currentFingerPosition_);
    // A tap has no direction: the release then only stops the ship.
    direction_ = (fingerStartposition_ - currentFingerPosition_).normalized();
    if (inverse) direction_ = -direction_;
    if (distance_ > powerLineLimit) distance_ = powerLineLimit;
    Vector3 end = origin + Vector3(direction_ * distance_);
    end.z = origin.z;
    if (p) {
      p->transform().SetPosition(end);
      if (direction_.sqrMagnitude() > 0) p->transform().SetUp(direction_);
    }
    if (line) {
      line->SetPosition(0, origin);
      line->SetPosition(1, p ? p->transform().position() : end);
    }
  } else {
    if (p) p->transform().SetLocalPosition(Vector3());
    if (line) {
      line->SetPosition(0, Vector3());
      line->SetPosition(1, Vector3());
    }
  }

  if (Input::GetMouseButtonUp(0)) {
    if (p) p->SetActive(false);
    pulling_ = false;
    Time::SetTimeScale(1);
    if (Rigidbody2D* body = body_.get()) {
      body->SetVelocity(Vector2());
      body->AddForce(direction_ * (forceAmount * distance_), ForceMode2D::Impulse);
    }
  }
}

}  // namespace wf
