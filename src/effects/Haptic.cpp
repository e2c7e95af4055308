#include "effects/Haptic.h"

#include <string>

#include "effects/LogManager.h"
#include "platform/core/Log.h"

namespace wf {

void Haptic::Execute() {
  LogManager::Log([&] { Debug::Log(std::string("Haptic start:") + ToString(_type)); });
  Haptics::PlayPreset(_type, /*vibrateFallback=*/false, /*controllerRumble=*/false);
}

void CustomHaptic::Execute() {
  LogManager::Log([] { Debug::Log("CustomHaptic start"); });
  if (_duration != 0) Haptics::PlayContinuous(_intensity, _sharpness, _duration, HapticPresetType::None);
  else Haptics::PlayTransient(_intensity, _sharpness);
}

void UnitiVibration::Execute() {
  LogManager::Log([] { Debug::Log("UnitiVibration start"); });
  Haptics::Vibrate();
}

void VibrationManager::Run(GameObject* haptic) {
  static const bool initialised = [] {
    Haptics::Initialize();
    return true;
  }();
  (void)initialised;
  if (!haptic || !haptic->activeSelf()) return;
  if (ITaptic* t = haptic->GetComponent<ITaptic>()) t->Execute();
}

}  // namespace wf
