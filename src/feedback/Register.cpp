// Scene-file names of this module's component types.
#include "feedback/Character.h"
#include "feedback/FixedScroll.h"
#include "feedback/IntroTutorial.h"
#include "feedback/LevelHint.h"
#include "feedback/PlayerFollower.h"
#include "feedback/SpaceBackdrop.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Fields.h"

namespace wf {

// The strings are the names scene files use, so renaming a class must leave its string unchanged;
// a new component type of this module needs its own line here.
void RegisterFeedbackTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<FixedScroll>("FixedScroll");
  r.Register<PlayerFollower>("PlayerFollower");
  r.Register<CharacterScaler>("CharacterScaler");
  r.Register<CharacterTrailScaler>("CharacterTrailScaler");
  // Goes into the behaviour registry, while the other types here go into the component registry.
  BehaviourRegistry::Global().Register<ReturnTuvrikAnimation>("ReturnTuvrikAnimation");
  r.Register<Starfield>("Starfield");
  r.Register<HazeLayer>("HazeLayer");
  r.Register<InfiniteMove>("InfiniteMove");
  r.Register<IntroHandController>("IntroHandController");
  r.Register<IntroPopupController>("IntroPopupController");
  r.Register<LevelHint>("LevelHint");
}

}  // namespace wf
