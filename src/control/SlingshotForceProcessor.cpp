#include "control/SlingshotForceProcessor.h"

#include <cmath>

#include "control/ControlHooks.h"
#include "control/IIntroPopup.h"
#include "effects/SoundManager.h"
#include "flight/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Runtime.h"

namespace wf {

void SlingshotForceProcessor::Awake() {
  line_ = GetComponent<LineRenderer>();
  if (LineRenderer* line = line_.get(); line && line->positionCount() < 2) line->SetPositionCount(2);
  engine_ = GetComponentInParent<Engine>();
  // An inactive popup is found too: it blocks the slingshot once it is shown.
  for (IIntroPopup* popup : FindObjectsOfType<IIntroPopup>(true))
    if (auto* owner = dynamic_cast<Component*>(popup)) popupOwners_.emplace_back(owner);
}

LineRenderer* SlingshotForceProcessor::powerLine() const { return line_.get(); }

void SlingshotForceProcessor::Start() {
  if (GameObject* p = pointer.get()) p->SetActive(false);
}

bool SlingshotForceProcessor::IsPopupActive() const {
  for (const Ref<Component>& popup : popupOwners_)
    if (Component* owner = popup.get(); owner && owner->gameObject().activeSelf()) return true;
  return false;
}

void SlingshotForceProcessor::CancelPull() {
  if (!isKickPreparing_) return;
  if (GameObject* p = pointer.get()) p->SetActive(false);
  IdlePose();
  ExitPullMode();
}

float SlingshotForceProcessor::GetEffectivePowerLineLimit() const {
  Engine* engine = engine_.get();
  if (!engine || !(forceAmount > 0)) return powerLineLimit;
  return std::min(powerLineLimit, engine->GetMaxForceAvailable() / forceAmount);
}

Vector2 SlingshotForceProcessor::CalculateKickForce() const {
  if (!isKickPreparing_) return {};
  const float magnitude = distance_ * forceAmount;
  Vector2 kick = direction_ * magnitude;
  // The engine charges whole force units, rounded down. The direction's length
  // is 1 only to float precision, so a kick of exactly N units (a pull capped by
  // the fuel) can come out a hair below N and be charged a unit less: the last
  // unit of fuel would then buy free kicks for ever. Keep the kick's length at
  // the whole number it is meant to be. Only a pull the fuel capped is meant
  // to be whole: any other kick costs what its length says.
  if (!fuelCapped_) return kick;
  const float length = kick.magnitude();
  const float whole = std::floor(magnitude + 1e-3f);
  if (length > 0 && std::floor(length) < whole) kick = kick * ((whole + 1e-3f) / length);
  return kick;
}

void SlingshotForceProcessor::EnterPullMode() {
  isKickPreparing_ = true;
  Time::SetTimeScale(timeScale);
  SoundManager::Play(Sfx::PullStart);
}

void SlingshotForceProcessor::ExitPullMode() {
  isKickPreparing_ = false;
  Time::SetTimeScale(1);
}

void SlingshotForceProcessor::OnDisable() { ExitPullMode(); }
void SlingshotForceProcessor::OnDestroy() { ExitPullMode(); }

void SlingshotForceProcessor::Update() {
  // Press, pose, release. On the release frame the button no longer counts as
  // held, so the idle pose runs first and the kick uses the last held frame's
  // distance and direction.
  const bool paused = ControlHooks::IsGamePaused();
  bool popup = IsPopupActive() || paused;
  // A pull that the game paused in goes on after the pause only if the finger
  // stayed down all through it; a finger lifted (or a tap on the pause panel)
  // meanwhile ends it without a kick. A press made while paused belongs to
  // the panel (its Resume button): its release is no kick either.
  if (paused && isKickPreparing_ &&
      (!Input::GetMouseButton(0) || Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0)))
    pullLeftInPause_ = true;
  if (paused && Input::GetMouseButtonDown(0)) pressInPause_ = true;
  const bool pressOfThePanel = pressInPause_;
  if (Input::GetMouseButtonUp(0)) pressInPause_ = false;
  if (!paused && pullLeftInPause_) {
    pullLeftInPause_ = false;
    CancelPull();
  }
  // A release kicks only after a press this slingshot saw: a finger held
  // through a reload (the ship was lost, the level restarted) is not a pull.
  if (Input::GetMouseButtonDown(0)) sawPress_ = true;
  if (Input::GetMouseButtonDown(0) && !popup) {
    EnterPullMode();
    fingerStartPosition_ = Vector2(Input::mousePosition());
    if (LineRenderer* line = line_.get()) line->SetPosition(0, transform().position());
  }

  if (!Input::GetMouseButton(0) || popup) IdlePose();
  else HeldPose();

  if (Input::GetMouseButtonUp(0) && !popup && !pressOfThePanel && sawPress_) {
    if (GameObject* p = pointer.get()) p->SetActive(false);
    Kicks.push_back(CalculateKickForce());
    ExitPullMode();
  }
}

void SlingshotForceProcessor::IdlePose() {
  if (GameObject* p = pointer.get())
    p->transform().SetLocalPosition(powerLineOffset > 0 ? Vector3(0, powerLineOffset, 0) : Vector3());
  if (LineRenderer* line = line_.get()) {
    line->SetPosition(0, Vector3());
    line->SetPosition(1, Vector3());
  }
}

void SlingshotForceProcessor::HeldPose() {
  GameObject* p = pointer.get();
  if (p) p->SetActive(true);
  currentFingerPosition_ = Vector2(Input::mousePosition());

  // The pull is measured in world units; without a main camera there is no
  // world to measure in and the pull stays 0.
  distance_ = 0;
  fuelCapped_ = false;
  if (Camera* cam = Camera::main()) {
    Vector3 a = cam->ScreenToWorldPoint(Vector3(fingerStartPosition_.x, fingerStartPosition_.y, 0));
    Vector3 b = cam->ScreenToWorldPoint(Vector3(currentFingerPosition_.x, currentFingerPosition_.y, 0));
    distance_ = Vector2::Distance(Vector2(a), Vector2(b));
  }

  Vector2 delta = fingerStartPosition_ - currentFingerPosition_;
  // Below 1e-5 squared the two positions count as one and the kick points up.
  direction_ = delta.sqrMagnitude() < 9.9999994e-11f ? Vector2(0, 1) : delta.normalized();
  float limit = GetEffectivePowerLineLimit();
  if (inverse) direction_ = -direction_;
  fuelCapped_ = false;
  if (distance_ > limit) {
    distance_ = limit;
    // Cut by what the fuel buys (also when that equals the line's own limit).
    Engine* engine = engine_.get();
    fuelCapped_ = engine && forceAmount > 0 && engine->GetMaxForceAvailable() / forceAmount <= limit;
  }

  Vector3 origin = transform().position();
  Vector3 offset = powerLineOffset > 0 ? Vector3(direction_ * powerLineOffset) : Vector3();
  Vector3 end = origin + Vector3(direction_ * distance_) + offset;
  end.z = origin.z;
  if (p) {
    p->transform().SetPosition(end);
    p->transform().SetUp(direction_);
  }
  if (LineRenderer* line = line_.get()) {
    line->SetPosition(0, origin + offset);
    line->SetPosition(1, p ? p->transform().position() : end);
  }
}

}  // namespace wf
