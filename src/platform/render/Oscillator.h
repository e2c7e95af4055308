// Moves its object back and forth around where it started: x and y each swing
// as a sine, so unequal frequencies trace a looping figure. For samples and
// ambience (a trail to look at, a drifting decoration); game objects that fly
// are moved by physics instead.
#pragma once
#include "platform/core/Object.h"

namespace wf {

class Oscillator : public Component {
public:
  /// Largest distance from the start on each axis, world units.
  Vector2 amplitude{1, 1};
  /// Swings per second of game time on each axis.
  Vector2 frequency{0.5f, 0.5f};
  /// Head start of the y swing over the x swing, degrees (90: a circle or an
  /// ellipse when the frequencies agree).
  float phase = 90;

  template <class F> static void Fields(F& f) {
    f.Add("amplitude", &Oscillator::amplitude);
    f.Add("frequency", &Oscillator::frequency);
    f.Add("phase", &Oscillator::phase);
  }
  void Start() override;
  void Update() override;

private:
  Vector3 start_;
  double elapsed_ = 0;
};

}  // namespace wf
