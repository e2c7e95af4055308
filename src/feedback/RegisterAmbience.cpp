// Scene-file names of this module's further component types: the space
// backdrop and the intro tutorial.
#include "feedback/IntroTutorial.h"
#include "feedback/LevelHint.h"
#include "feedback/SpaceBackdrop.h"
#include "platform/scene/Fields.h"

namespace wf {

void RegisterAmbienceTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<Starfield>("Starfield");
  r.Register<HazeLayer>("HazeLayer");
  r.Register<InfiniteMove>("InfiniteMove");
  r.Register<IntroHandController>("IntroHandController");
  r.Register<IntroPopupController>("IntroPopupController");
  r.Register<LevelHint>("LevelHint");
}

}  // namespace wf
