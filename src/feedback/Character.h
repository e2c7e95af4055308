// The hero drawn on the ship: its figure grows and shrinks with the fill of a
// player tank, its trail widens with it, and one state of its animation sends
// the animation on by the trigger "returnTuvrik".
#pragma once
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/render/Trail.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/tween/Tween.h"
#include "resources/Tank.h"

namespace wf {

/// On the hero's figure. Scale = _minScale + (_maxScale − _minScale) × fill,
/// fill being Quantity ÷ Volume of _tank; a change of the tank is eased in
/// over _duration seconds from the first frame after it.
class CharacterScaler : public Component {
public:
  Vector3 _minScale;
  Vector3 _maxScale;
  Ref<PlayerTank> _tank;
  /// Seconds of game time per size change.
  float _duration = 0.25f;
  /// Easing of a change when the tank grew; a curve without keys eases linearly.
  AnimationCurve _increaseAnimationCurve;
  /// Easing of a change when the tank shrank (or a change came back to the same fill).
  AnimationCurve _decreaseAnimationCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);

  template <class F> static void Fields(F& f) {
    f.Add("_minScale", &CharacterScaler::_minScale);
    f.Add("_maxScale", &CharacterScaler::_maxScale);
    f.Add("_tank", &CharacterScaler::_tank);
    f.Add("_duration", &CharacterScaler::_duration);
    f.Add("_increaseAnimationCurve", &CharacterScaler::_increaseAnimationCurve);
    f.Add("_decreaseAnimationCurve", &CharacterScaler::_decreaseAnimationCurve);
  }

  /// The scale for the tank's fill now; _minScale for a tank of Volume 0.
  Vector3 GetNewScale() const;

  /// Sets the scale at once and remembers the tank's Quantity.
  void Start() override;
  /// Starts a size change when the Quantity differs from the one last shown.
  void Update() override;

private:
  void ChangeSize();
  float current_ = 0;
  bool warned_ = false;
};

/// On the hero's trail: start and end width = _minWidth + (_maxWidth −
/// _minWidth) × fill of _tank, set in the first frame after the tank changes.
class CharacterTrailScaler : public Component {
public:
  float _minWidth = 0;
  float _maxWidth = 0;
  Ref<PlayerTank> _tank;

  template <class F> static void Fields(F& f) {
    f.Add("_minWidth", &CharacterTrailScaler::_minWidth);
    f.Add("_maxWidth", &CharacterTrailScaler::_maxWidth);
    f.Add("_tank", &CharacterTrailScaler::_tank);
  }

  /// Takes the trail on its own object and sizes it.
  void Start() override;
  void Update() override;

private:
  void ChangeSize();
  float current_ = 0;
  Ref<TrailRenderer> trail_;
  bool warned_ = false;
};

/// On one state of the hero's animation: entering the state sets the trigger
/// "returnTuvrik", which the controller uses to move on.
class ReturnTuvrikAnimation : public StateMachineBehaviour {
public:
  void OnStateEnter(Animator& animator, const std::string& state) override;
};

}  // namespace wf
