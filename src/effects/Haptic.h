// Haptic objects: a scene object carries one haptic component, configured in
// the scene, and game events play it through VibrationManager::Run. Designers
// switch a haptic off by deactivating its object.
#pragma once
#include "platform/core/Object.h"
#include "platform/haptics/Haptics.h"

namespace wf {

/// Every haptic component.
class ITaptic {
public:
  virtual ~ITaptic() = default;
  virtual void Execute() = 0;
};

/// Plays a preset of the haptics package.
class Haptic : public Component, public ITaptic {
public:
  HapticPresetType _type = HapticPresetType::Selection;

  template <class F> static void Fields(F& f) { f.Add("_type", &Haptic::_type); }
  void Execute() override;
};

/// A tap (duration 0) or a continuous buzz of a given intensity and sharpness.
class CustomHaptic : public Component, public ITaptic {
public:
  float _intensity = 1;
  float _sharpness = 1;
  /// Seconds; 0 is a single tap.
  float _duration = 0;

  template <class F> static void Fields(F& f) {
    f.Add("_intensity", &CustomHaptic::_intensity);
    f.Add("_sharpness", &CustomHaptic::_sharpness);
    f.Add("_duration", &CustomHaptic::_duration);
  }
  void Execute() override;
};

/// The device's plain vibration.
class UnitiVibration : public Component, public ITaptic {
public:
  void Execute() override;
};

class VibrationManager {
public:
  /// Plays the first haptic component of `haptic`. Nothing happens for an empty
  /// reference, an object whose own active flag is off (its parents do not
  /// matter), or an object without a haptic component. The device's haptics
  /// are initialised before the first play.
  static void Run(GameObject* haptic);
  static void Run(const Ref<GameObject>& haptic) { Run(haptic.get()); }
};

}  // namespace wf
