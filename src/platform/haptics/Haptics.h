// Haptics: presets, custom taps and continuous buzzes, and the device's plain
// vibration, played through a replaceable backend.
//
// Every haptic is a pattern of steps (intensity 0..1, sharpness 0..1, seconds);
// a step of intensity 0 is a pause. Backends:
// - the SDL rumble backend (Initialize picks it when a haptic device with rumble
//   exists): a pattern becomes one rumble at its strongest intensity for its
//   whole length; sharpness has no meaning for rumble motors;
// - the silent backend, where no device exists;
// - the recording backend, which tests install to see what was played.
// All calls come from the main thread and return at once: a rumble runs on by
// itself and a new haptic does not wait for the previous one.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/FieldsFwd.h"

namespace wf {

/// Preset haptics, in this order (values 0 to 9 in scene files).
enum class HapticPresetType {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  None,
};
template <> struct EnumNames<HapticPresetType> {
  static constexpr std::array names{"Selection",    "Success",     "Warning",     "Failure",    "LightImpact",
                                    "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact", "None"};
};
/// The preset's name as scene files and log entries write it ("LightImpact").
const char* ToString(HapticPresetType type);

struct HapticStep {
  float intensity = 0;  // 0..1; 0 is a pause
  float sharpness = 0;  // 0..1
  float duration = 0;   // seconds
  bool operator==(const HapticStep&) const = default;
};

/// One played haptic: what asked for it and the steps it consists of.
struct HapticPattern {
  enum class Kind { Preset, Transient, Continuous, Vibration };
  Kind kind = Kind::Preset;
  /// The preset played (Kind::Preset) or the fallback preset for devices
  /// without fine haptics (Kind::Continuous); None otherwise.
  HapticPresetType preset = HapticPresetType::None;
  std::vector<HapticStep> steps;
  /// Length of all steps, seconds.
  float Duration() const;
  /// Strongest intensity of any step.
  float PeakIntensity() const;
};

/// The steps of a preset; None has none.
const std::vector<HapticStep>& PresetSteps(HapticPresetType type);

/// Where haptics go. Play must return at once.
class IHapticsBackend {
public:
  virtual ~IHapticsBackend() = default;
  virtual void Play(const HapticPattern& pattern) = 0;
  /// Short name for logs ("sdl-rumble", "silent", "recording").
  virtual const char* name() const = 0;
};

/// Plays nothing.
class SilentHaptics : public IHapticsBackend {
public:
  void Play(const HapticPattern&) override {}
  const char* name() const override { return "silent"; }
};

/// Keeps every played pattern, in order, for tests.
class RecordingHaptics : public IHapticsBackend {
public:
  void Play(const HapticPattern& pattern) override { played.push_back(pattern); }
  const char* name() const override { return "recording"; }
  std::vector<HapticPattern> played;
};

/// The game's haptics entry points.
class Haptics {
public:
  /// Length of a transient tap, seconds.
  static constexpr float kTransientSeconds = 0.03f;
  /// Length of the device's plain vibration, seconds.
  static constexpr float kVibrationSeconds = 0.4f;

  /// Opens the device's haptics: the SDL rumble backend on the first haptic
  /// device that can rumble, the silent backend when there is none. Does
  /// nothing when already initialised or when a backend was installed.
  static void Initialize();
  /// True once Initialize ran or a backend was installed.
  static bool initialized();
  /// Drops the backend (closing the device); the next use initialises again.
  /// Call before SDL shuts down.
  static void Shutdown();
  /// Installs `backend` (null: the silent one) and returns the previous one.
  static std::shared_ptr<IHapticsBackend> SetBackend(std::shared_ptr<IHapticsBackend> backend);
  /// The backend in use; Initialize runs first if nothing is installed yet.
  static IHapticsBackend& backend();

  /// Plays a preset. The fallback to the plain vibration and game-controller
  /// rumble that some devices offer are off unless asked.
  static void PlayPreset(HapticPresetType type, bool vibrateFallback = false, bool controllerRumble = false);
  /// One tap of `intensity` and `sharpness` (both 0..1, clamped).
  static void PlayTransient(float intensity, float sharpness);
  static void PlayEmphasis(float intensity, float sharpness) { PlayTransient(intensity, sharpness); }
  /// A buzz of `intensity` and `sharpness` (0..1) for `duration` seconds;
  /// `fallback` is the preset for devices without fine haptics.
  static void PlayContinuous(float intensity, float sharpness, float duration,
                             HapticPresetType fallback = HapticPresetType::None);
  static void PlayConstant(float intensity, float sharpness, float duration) {
    PlayContinuous(intensity, sharpness, duration);
  }
  /// The device's plain vibration.
  static void Vibrate();

  /// The master switch (the player's setting): while off, every play above
  /// does nothing. On by default.
  static void SetEnabled(bool on);
  static bool enabled();
};

/// Rumble through SDL's haptic subsystem. Open() fails when no device rumbles.
class SdlRumbleHaptics : public IHapticsBackend {
public:
  SdlRumbleHaptics() = default;
  ~SdlRumbleHaptics() override;
  SdlRumbleHaptics(const SdlRumbleHaptics&) = delete;
  SdlRumbleHaptics& operator=(const SdlRumbleHaptics&) = delete;
  /// Opens the first haptic device that supports rumble; false with `error`.
  bool Open(std::string& error);
  void Play(const HapticPattern& pattern) override;
  const char* name() const override { return "sdl-rumble"; }

private:
  void* device_ = nullptr;  // SDL_Haptic
  bool ownsSubsystem_ = false;
};

}  // namespace wf
