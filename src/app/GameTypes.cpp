#include "app/GameTypes.h"

#include "platform/scene/Fields.h"

namespace wf {

// Each game module registers its component types, and installs the hooks
// through which the modules below it reach it, in a Register.cpp of its own.
// Listed bottom of the stack first (levels and navigation have no types).
void RegisterEffectsTypes();
void RegisterSettingsTypes();
void RegisterResourcesTypes();
void RegisterFlightTypes();
void RegisterControlTypes();
void RegisterProgressTypes();
void RegisterAnalyticsTypes();
void RegisterEnemiesTypes();
void RegisterFeedbackTypes();
void RegisterHudTypes();
void RegisterMenusTypes();

void RegisterGameTypes() {
  RegisterPlatformTypes();
  RegisterEffectsTypes();
  RegisterSettingsTypes();
  RegisterResourcesTypes();
  RegisterFlightTypes();
  RegisterControlTypes();
  RegisterProgressTypes();
  RegisterAnalyticsTypes();
  RegisterEnemiesTypes();
  RegisterFeedbackTypes();
  RegisterHudTypes();
  RegisterMenusTypes();
}

}  // namespace wf
