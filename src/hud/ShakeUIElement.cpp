#include "hud/ShakeUIElement.h"

namespace wf {

void ShakeUIElement::Shake() {
  // A shake started over a running one starts from the rest position, not from
  // wherever the running one has pushed the object: the guiding control shakes
  // the fuel bar every physics step while the tank is short, and restarting
  // from the pushed position would walk the bar off its place.
  if (_animation.IsActive()) {
    _animation.Kill(false);
    transform().SetLocalPosition(rest_);
  } else {
    rest_ = transform().localPosition();
  }
  // Randomness 90, no snapping, no fade-out: full strength to the end.
  _animation = Tweens::ShakePosition(transform(), _duration, _strength, _vibrato, 90.0f, false, false)
                   .SetDelay(_delay)
                   .SetLoops(_loop ? -1 : 1);
}

void ShakeUIElement::Stop() { _animation.Kill(false); }

}  // namespace wf
