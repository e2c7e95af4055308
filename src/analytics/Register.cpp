// Scene-file names of this module's component types.
#include "analytics/AnalyticsMonitors.h"
#include "platform/scene/Fields.h"

namespace wf {

void RegisterAnalyticsTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<AnalyticsSceneMonitor>("AnalyticsSceneMonitor");
  r.Register<AnalyticsLevelMonitor>("AnalyticsLevelMonitor");
}

}  // namespace wf
