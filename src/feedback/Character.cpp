#include "feedback/Character.h"

#include <cmath>

#include "platform/core/Log.h"

namespace wf {

namespace {
// Quantities are whole units, so anything far below one unit is no change.
constexpr float kQuantityTolerance = 1e-3f;

bool Changed(float shown, const PlayerTank& tank) {
  return std::fabs(shown - static_cast<float>(tank.Quantity)) > kQuantityTolerance;
}

// min + (max − min) × Quantity ÷ Volume: the product first, then the division.
// An empty-volume tank counts as empty rather than dividing by zero.
float Fill(float min, float max, const PlayerTank& tank) {
  if (tank.Volume <= 0) return min;
  return min + (max - min) * static_cast<float>(tank.Quantity) / static_cast<float>(tank.Volume);
}

PlayerTank* LiveTank(const Ref<PlayerTank>& tank, const Component& who, const char* type, bool& warned) {
  PlayerTank* t = tank.get();
  if (!t && !warned) {
    Debug::LogWarning(std::string(type) + " on '" + who.name() + "', field '_tank': no tank; the size stays");
    warned = true;
  }
  return t;
}
}  // namespace

Vector3 CharacterScaler::GetNewScale() const {
  const PlayerTank* t = _tank.get();
  if (!t) return _minScale;
  return {Fill(_minScale.x, _maxScale.x, *t), Fill(_minScale.y, _maxScale.y, *t), Fill(_minScale.z, _maxScale.z, *t)};
}

void CharacterScaler::Start() {
  PlayerTank* t = LiveTank(_tank, *this, "CharacterScaler", warned_);
  if (!t) return;
  transform().SetLocalScale(GetNewScale());
  current_ = static_cast<float>(t->Quantity);
}

void CharacterScaler::Update() {
  PlayerTank* t = LiveTank(_tank, *this, "CharacterScaler", warned_);
  if (t && Changed(current_, *t)) ChangeSize();
}

void CharacterScaler::ChangeSize() {
  const PlayerTank& t = *_tank;
  bool grew = current_ < static_cast<float>(t.Quantity);
  const AnimationCurve& curve = grew ? _increaseAnimationCurve : _decreaseAnimationCurve;
  // A running change is left to run: the newer tween is started beside it and,
  // being later, writes the scale last.
  Tween tween = Tweens::Scale(transform(), GetNewScale(), _duration);
  if (curve.empty()) tween.SetEase(Ease::Linear);
  else tween.SetEase(curve);
  current_ = static_cast<float>(t.Quantity);
}

void CharacterTrailScaler::Start() {
  trail_ = GetComponent<TrailRenderer>();
  if (!trail_) Debug::LogWarning("CharacterTrailScaler on '" + name() + "': no TrailRenderer on its object");
  if (LiveTank(_tank, *this, "CharacterTrailScaler", warned_)) ChangeSize();
}

void CharacterTrailScaler::Update() {
  PlayerTank* t = LiveTank(_tank, *this, "CharacterTrailScaler", warned_);
  if (t && Changed(current_, *t)) ChangeSize();
}

void CharacterTrailScaler::ChangeSize() {
  const PlayerTank& t = *_tank;
  float width = Fill(_minWidth, _maxWidth, t);
  if (TrailRenderer* trail = trail_.get()) {
    trail->startWidth = width;
    trail->endWidth = width;
  }
  current_ = static_cast<float>(t.Quantity);
}

void ReturnTuvrikAnimation::OnStateEnter(Animator& animator, const std::string&) {
  animator.SetTrigger("returnTuvrik");
}

}  // namespace wf
