/*
 * Turns the haptic settings held by scene objects into calls to the device. VibrationManager::Run
 * initialises the haptics, checks the object and calls Execute on its component, which logs first
 * and then plays. Calling Execute directly skips both the initialisation and the active check.
 */
#include "effects/Haptic.h"

#include <string>
#include <vector>

#include "effects/LogManager.h"
#include "platform/core/Log.h"

namespace wf {

namespace {
// "Haptic start:<preset>", made once per preset: a haptic played in flight
// builds no text.
const std::string& StartMessage(HapticPresetType type) {
  static const std::vector<std::string> messages = [] {
    std::vector<std::string> all;
    for (const char* name : EnumNames<HapticPresetType>::names) all.push_back(std::string("Haptic start:") + name);
    return all;
  }();
  static const std::string none = std::string("Haptic start:") + ToString(HapticPresetType::None);
  auto i = static_cast<size_t>(type);
  // The cast to size_t turns a negative value into a huge index, so this one test catches values
  // off either end and gives them the None text.
  return i < messages.size() ? messages[i] : none;
}
}  // namespace

void Haptic::Execute() {
  LogManager::Log([&] { Debug::Log(StartMessage(_type)); });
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
  // The static initialiser runs once, on the first call, even if that call brings no object.
  static const bool initialised = [] {
    Haptics::Initialize();
    return true;
  }();
  (void)initialised;
  if (!haptic || !haptic->activeSelf()) return;
  if (ITaptic* t = haptic->GetComponent<ITaptic>()) t->Execute();
}

}  // namespace wf
