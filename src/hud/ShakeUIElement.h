// Shakes the position of its object, once or endlessly: the fuel bar when fuel
// runs short, the lock of an affordable level group until it is bought.
#pragma once
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace wf {

class ShakeUIElement : public Component {
public:
  float _duration = 5;
  float _strength = 5;
  int _vibrato = 20;
  bool _autoStart = true;
  bool _loop = true;
  float _delay = 0;
  /// The shake last started; killing it stops the shake.
  Tween _animation;

  template <class F> static void Fields(F& f) {
    f.Add("_duration", &ShakeUIElement::_duration);
    f.Add("_strength", &ShakeUIElement::_strength);
    f.Add("_vibrato", &ShakeUIElement::_vibrato);
    f.Add("_autoStart", &ShakeUIElement::_autoStart);
    f.Add("_loop", &ShakeUIElement::_loop);
    f.Add("_delay", &ShakeUIElement::_delay);
  }

  void Start() override {
    if (_autoStart) Shake();
  }
  /// Starts the shake from where the object is now; restarted while running,
  /// it starts again from where the running shake began.
  void Shake();
  /// Kills the shake without completing it; the object stays where it is.
  void Stop();
  bool IsShaking() const { return _animation.IsActive(); }
  void OnDestroy() override { Stop(); }

private:
  Vector3 rest_;
};

}  // namespace wf
