// Scene-file names of this module's component types.
#include "platform/scene/Fields.h"
#include "settings/SettingsPanel.h"

namespace wf {

void RegisterSettingsTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<SettingSwitch>("SettingSwitch");
  r.Register<SettingsPanel>("SettingsPanel");
  r.Register<SettingsOpener>("SettingsOpener");
  r.Register<ConsentPanel>("ConsentPanel");
  r.Register<MenuToast>("MenuToast");
}

}  // namespace wf
