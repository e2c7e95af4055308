// Haptic presets, the entry points and the SDL rumble backend.
#include "platform/haptics/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace wf {

namespace {

std::shared_ptr<IHapticsBackend>& Installed() {
  static std::shared_ptr<IHapticsBackend> backend;
  return backend;
}

float Unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

bool& Enabled() {
  static bool enabled = true;
  return enabled;
}

// With haptics switched off nothing reaches the backend (nor opens a device).
void Send(const HapticPattern& p) {
  if (Enabled()) Haptics::backend().Play(p);
}

// The pattern being sent, kept from call to call: its steps are refilled in
// place, so a haptic played in a frame allocates nothing once the longest
// pattern has been sent. (Haptics are played on the game thread.)
HapticPattern& Scratch(HapticPattern::Kind kind, HapticPresetType preset) {
  static HapticPattern p = [] {
    HapticPattern made;
    made.steps.reserve(8);  // the longest preset has 7
    return made;
  }();
  p.kind = kind;
  p.preset = preset;
  p.steps.clear();
  return p;
}

}  // namespace

const char* ToString(HapticPresetType type) {
  auto i = static_cast<size_t>(type);
  return i < EnumNames<HapticPresetType>::names.size() ? EnumNames<HapticPresetType>::names[i] : "None";
}

float HapticPattern::Duration() const {
  float d = 0;
  for (auto& s : steps) d += s.duration;
  return d;
}

float HapticPattern::PeakIntensity() const {
  float m = 0;
  for (auto& s : steps) m = std::max(m, s.intensity);
  return m;
}

const std::vector<HapticStep>& PresetSteps(HapticPresetType type) {
  // Shaped after the phone feedback kinds they name: impacts are one tap of
  // rising strength (rigid is sharp, soft is dull and longer); the notification
  // kinds are short sequences with pauses of intensity 0.
  static const std::vector<HapticStep> table[] = {
      /* Selection */ {{0.45f, 0.9f, 0.015f}},
      /* Success */ {{0.5f, 0.6f, 0.04f}, {0, 0, 0.06f}, {1.0f, 0.8f, 0.05f}},
      /* Warning */ {{1.0f, 0.8f, 0.05f}, {0, 0, 0.1f}, {0.5f, 0.6f, 0.04f}},
      /* Failure */
      {{0.6f, 0.8f, 0.04f},
       {0, 0, 0.05f},
       {0.7f, 0.8f, 0.04f},
       {0, 0, 0.05f},
       {1.0f, 0.8f, 0.05f},
       {0, 0, 0.05f},
       {0.5f, 0.6f, 0.04f}},
      /* LightImpact */ {{0.4f, 0.5f, 0.03f}},
      /* MediumImpact */ {{0.7f, 0.6f, 0.04f}},
      /* HeavyImpact */ {{1.0f, 0.7f, 0.05f}},
      /* RigidImpact */ {{1.0f, 1.0f, 0.03f}},
      /* SoftImpact */ {{0.6f, 0.2f, 0.06f}},
      /* None */ {},
  };
  auto i = static_cast<size_t>(type);
  return i < std::size(table) ? table[i] : table[std::size(table) - 1];
}

// ---- entry points -------------------------------------------------------------------

void Haptics::Initialize() {
  auto& b = Installed();
  if (b) return;
  auto rumble = std::make_shared<SdlRumbleHaptics>();
  std::string error;
  if (rumble->Open(error)) {
    b = std::move(rumble);
  } else {
    Debug::Log("Haptics: " + error + "; haptics are silent");
    b = std::make_shared<SilentHaptics>();
  }
}

bool Haptics::initialized() { return Installed() != nullptr; }

void Haptics::SetEnabled(bool on) { Enabled() = on; }
bool Haptics::enabled() { return Enabled(); }

void Haptics::Shutdown() { Installed().reset(); }

std::shared_ptr<IHapticsBackend> Haptics::SetBackend(std::shared_ptr<IHapticsBackend> backend) {
  auto old = std::move(Installed());
  Installed() = backend ? std::move(backend) : std::make_shared<SilentHaptics>();
  return old;
}

IHapticsBackend& Haptics::backend() {
  if (!Installed()) Initialize();
  return *Installed();
}

void Haptics::PlayPreset(HapticPresetType type, bool vibrateFallback, bool controllerRumble) {
  // Both switches concern devices and controllers this game does not drive:
  // phones here have haptics or nothing, and no controller is read.
  (void)vibrateFallback;
  (void)controllerRumble;
  const std::vector<HapticStep>& steps = PresetSteps(type);
  HapticPattern& p = Scratch(HapticPattern::Kind::Preset, type);
  p.steps.assign(steps.begin(), steps.end());
  Send(p);
}

void Haptics::PlayTransient(float intensity, float sharpness) {
  HapticPattern& p = Scratch(HapticPattern::Kind::Transient, HapticPattern().preset);
  p.steps.push_back({Unit(intensity), Unit(sharpness), kTransientSeconds});
  Send(p);
}

void Haptics::PlayContinuous(float intensity, float sharpness, float duration, HapticPresetType fallback) {
  HapticPattern& p = Scratch(HapticPattern::Kind::Continuous, fallback);
  float d = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  p.steps.push_back({Unit(intensity), Unit(sharpness), d});
  Send(p);
}

void Haptics::Vibrate() {
  HapticPattern& p = Scratch(HapticPattern::Kind::Vibration, HapticPattern().preset);
  p.steps.push_back({1, 0.5f, kVibrationSeconds});
  Send(p);
}

// ---- SDL rumble ---------------------------------------------------------------------

bool SdlRumbleHaptics::Open(std::string& error) {
  if (!SDL_WasInit(SDL_INIT_HAPTIC)) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
      error = std::string("no haptic subsystem (") + SDL_GetError() + ")";
      return false;
    }
    ownsSubsystem_ = true;
  }
  int n = SDL_NumHaptics();
  for (int i = 0; i < n; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      device_ = h;
      return true;
    }
    SDL_HapticClose(h);
  }
  error = n > 0 ? "no haptic device can rumble" : "no haptic device";
  return false;
}

SdlRumbleHaptics::~SdlRumbleHaptics() {
  // After SDL_Quit the device is gone already; closing it again would touch freed memory.
  if (!SDL_WasInit(SDL_INIT_HAPTIC)) return;
  if (device_) SDL_HapticClose(static_cast<SDL_Haptic*>(device_));
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlRumbleHaptics::Play(const HapticPattern& pattern) {
  if (!device_) return;
  float strength = pattern.PeakIntensity();
  float seconds = pattern.Duration();
  if (strength <= 0 || seconds <= 0) return;
  // A rumble shorter than a frame is not felt on most motors.
  auto ms = static_cast<Uint32>(std::max(20.0f, seconds * 1000.0f));
  // Non-blocking: SDL starts the effect and returns; a new rumble replaces the old.
  SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(device_), strength, ms);
}

}  // namespace wf
