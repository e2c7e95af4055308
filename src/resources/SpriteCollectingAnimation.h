// Collecting animations: when a player tank gains units, its template is
// instantiated under the HUD and flies a sprite from the ship's screen position
// to the HUD element of the resource; the animation object then destroys itself.
#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/tween/Tween.h"
#include "resources/UnitCollectingAnimation.h"

namespace wf {

/// What the fuel and the stars animations share: the sprite, its easing and
/// the length of the flight.
class SpriteCollectingAnimation : public Component, public IUnitCollectingAnimation {
public:
  /// The flying sprite: a UI image inside the template.
  Ref<GameObject> _sprite;
  /// Easing of the move.
  Ease _ease = Ease::Linear;
  /// Length of the move, seconds of game time.
  float _duration = 0.5f;

  template <class F> static void Fields(F& f) {
    f.Add("_sprite", &SpriteCollectingAnimation::_sprite);
    f.Add("_ease", &SpriteCollectingAnimation::_ease);
    f.Add("_duration", &SpriteCollectingAnimation::_duration);
  }

protected:
  /// Puts the sprite on the screen point of `unitPosition` (through the
  /// "MainCamera" camera); false, with a warning, when there is no sprite or no
  /// camera.
  bool PlaceSprite(Vector3 unitPosition);
  /// Moves the sprite to `target` (world position, read once by the caller);
  /// when it arrives, calls Landed and destroys the animation's own object.
  void Fly(Vector3 target);
  /// What the arrival does beside ending the animation: nothing here.
  virtual void Landed() {}
  /// Warns naming the animation's object and destroys it, so that no sprite
  /// stays behind on the HUD.
  void Abandon(const std::string& why);

public:
  /// A flight still under way ends with the component.
  void OnDestroy() override;

private:
  Tween flight_;
};

// The sprite reference points into the animation's own template, the easing
// and duration are values, and the flight is dropped when the component ends.
class StarsCollectingAnimation;
class FuelCollectingAnimation;
template <> struct Recyclable<StarsCollectingAnimation> : std::true_type {};
template <> struct Recyclable<FuelCollectingAnimation> : std::true_type {};

}  // namespace wf
