#include "hud/ShakeUIElement.h"

namespace wf {

void ShakeUIElement::Shake() {
  _animation.Kill(false);
  // Randomness 90, no snapping, no fade-out: full strength to the end.
  _animation = Tweens::ShakePosition(transform(), _duration, _strength, _vibrato, 90.0f, false, false)
                   .SetDelay(_delay)
                   .SetLoops(_loop ? -1 : 1);
}

void ShakeUIElement::Stop() { _animation.Kill(false); }

}  // namespace wf
