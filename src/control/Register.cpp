// Scene-file names of this module's component types.
#include "control/GuideMarker.h"
#include "control/GuidingDetectors.h"
#include "control/GuidingForceProcessor.h"
#include "control/PlayerController.h"
#include "control/SlingshotForceProcessor.h"
#include "control/SwipeDetectors.h"
#include "control/SwipeForceProcessor.h"
#include "control/VisualSlingshotController.h"
#include "platform/scene/Fields.h"

namespace wf {

// Must run before a scene that uses these names is loaded, as it fills the global registry. The
// strings are the names scene files hold, so renaming a class must leave its string alone.
// BaseGuidingDetector has no entry: scenes name the concrete MouseGuidingDetector, which inherits
// its events and popup check.
void RegisterControlTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<SlingshotForceProcessor>("SlingshotForceProcessor");
  r.Register<VisualSlingshotController>("VisualSlingshotController");
  r.Register<MouseSwipeDetector>("MouseSwipeDetector");
  r.Register<TouchSwipeDetector>("TouchSwipeDetector");
  r.Register<SwipeForceProcessor>("SwipeForceProcessor");
  r.Register<MouseGuidingDetector>("MouseGuidingDetector");
  r.Register<GuidingForceProcessor>("GuidingForceProcessor");
  r.Register<GuideMarker>("GuideMarker");
  r.Register<PlayerController>("PlayerController");
}

}  // namespace wf
