#include "app/GameTypes.h"

#include "platform/scene/Fields.h"

namespace wf {

// Each game module registers its component types in a Register.cpp of its own.
void RegisterFeedbackTypes();
void RegisterFlightTypes();
void RegisterControlTypes();
void RegisterResourcesTypes();
void RegisterLevelsTypes();
void RegisterProgressTypes();
void RegisterHudTypes();
void RegisterMenusTypes();
void RegisterAnalyticsTypes();
void RegisterVictoryTypes();
void RegisterAmbienceTypes();
void RegisterCollectingTypes();
void RegisterEnemiesTypes();
void RegisterSettingsTypes();

void RegisterGameTypes() {
  RegisterPlatformTypes();
  RegisterFeedbackTypes();
  RegisterFlightTypes();
  RegisterControlTypes();
  RegisterResourcesTypes();
  RegisterLevelsTypes();
  RegisterProgressTypes();
  RegisterHudTypes();
  RegisterMenusTypes();
  RegisterAnalyticsTypes();
  RegisterVictoryTypes();
  RegisterAmbienceTypes();
  RegisterCollectingTypes();
  RegisterEnemiesTypes();
  RegisterSettingsTypes();
}

}  // namespace wf
