// Scene-file names of this module's component types, and the hook through
// which the game manager (below) starts the event-analytics client.
#include "analytics/AnalyticsMonitors.h"
#include "platform/scene/Fields.h"
#include "progress/GameManager.h"

namespace wf {

void RegisterAnalyticsTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<AnalyticsSceneMonitor>("AnalyticsSceneMonitor");
  r.Register<AnalyticsLevelMonitor>("AnalyticsLevelMonitor");
  GameManager::initEventAnalytics = [] { AmplitudeManager::Init(); };
}

}  // namespace wf
