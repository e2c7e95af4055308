// Scene-file names of this module's component types.
#include "feedback/CameraFollow.h"
#include "feedback/Character.h"
#include "feedback/Haptic.h"
#include "feedback/SoundManager.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Fields.h"

namespace wf {

void RegisterFeedbackTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<Haptic>("Haptic");
  r.Register<CustomHaptic>("CustomHaptic");
  r.Register<UnitiVibration>("UnitiVibration");
  r.Register<FixedScroll>("FixedScroll");
  r.Register<PlayerFollower>("PlayerFollower");
  r.Register<CharacterScaler>("CharacterScaler");
  r.Register<CharacterTrailScaler>("CharacterTrailScaler");
  BehaviourRegistry::Global().Register<ReturnTuvrikAnimation>("ReturnTuvrikAnimation");
  // Every button of every scene taps: hooked once with the game's types.
  SoundManager::Install();
}

}  // namespace wf
