#include "platform/render/Oscillator.h"

#include "platform/scene/Runtime.h"

namespace wf {

void Oscillator::Start() { start_ = transform().position(); }

void Oscillator::Update() {
  elapsed_ += Time::deltaTime();
  double t = 2.0 * 3.14159265358979323846 * elapsed_;
  float x = amplitude.x * static_cast<float>(std::sin(t * frequency.x));
  float y = amplitude.y * static_cast<float>(std::sin(t * frequency.y + phase * kDeg2Rad));
  // At time 0 the y swing already stands at sin(phase): the object jumps to its
  // figure in the first frame, which keeps the figure centred on the start.
  transform().SetPosition({start_.x + x, start_.y + y, start_.z});
}

}  // namespace wf
