#include "settings/Settings.h"

#include <optional>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/haptics/Haptics.h"
#include "platform/scene/Runtime.h"

namespace wf {

namespace {

struct State {
  bool loaded = false;
  bool sound = true;
  bool music = true;
  bool haptics = true;
  AnalyticsConsent analytics = AnalyticsConsent::Pending;
};

State& S() {
  static State s;
  return s;
}

// The stored text of `key`, or nullopt when nothing is stored. A value of
// another kind (a number where text belongs) comes back as a text that no
// reader accepts, so it is reported like any other damaged value.
std::optional<std::string> Stored(const char* key) {
  if (!Prefs::HasKey(key)) return std::nullopt;
  const std::string none = "\x01";
  std::string text = Prefs::GetString(key, none);
  if (text == none) return std::string("(not a text)");
  return text;
}

void ReportDamaged(const char* key, const std::string& text, const char* def) {
  Debug::LogWarning(std::string("Settings: \"") + key + "\" holds \"" + text + "\", which is not a setting; " + def +
                    " is used");
}

bool LoadSwitch(const char* key) {
  std::optional<std::string> text = Stored(key);
  if (!text || *text == "on") return true;
  if (*text == "off") return false;
  ReportDamaged(key, *text, "on");
  return true;
}

AnalyticsConsent LoadConsent() {
  std::optional<std::string> text = Stored(Settings::kAnalyticsKey);
  if (!text) return AnalyticsConsent::Pending;
  if (*text == "yes") return AnalyticsConsent::Granted;
  if (*text == "no") return AnalyticsConsent::Declined;
  ReportDamaged(Settings::kAnalyticsKey, *text, "no answer (the question is asked again)");
  return AnalyticsConsent::Pending;
}

void Apply(Setting setting, bool on) {
  switch (setting) {
    case Setting::Sound: Audio::SetSoundOn(on); break;
    case Setting::Music: Audio::SetMusicOn(on); break;
    case Setting::Haptics: Haptics::SetEnabled(on); break;
  }
}

bool& Field(Setting setting) {
  switch (setting) {
    case Setting::Sound: return S().sound;
    case Setting::Music: return S().music;
    case Setting::Haptics: return S().haptics;
  }
  return S().sound;
}

}  // namespace

const char* Settings::Key(Setting setting) {
  switch (setting) {
    case Setting::Sound: return kSoundKey;
    case Setting::Music: return kMusicKey;
    case Setting::Haptics: return kHapticsKey;
  }
  return kSoundKey;
}

void Settings::Load() {
  if (S().loaded) return;
  S().loaded = true;
  for (Setting s : {Setting::Sound, Setting::Music, Setting::Haptics}) {
    Field(s) = LoadSwitch(Key(s));
    Apply(s, Field(s));
  }
  S().analytics = LoadConsent();
  SetAnalyticsConsent(S().analytics);
}

void Settings::ResetCache() {
  S() = State{};
  // The engine's own defaults until a store is read again. The answer about
  // statistics stays as it was: switching it on here, even for a moment,
  // would let waiting events go up.
  for (Setting s : {Setting::Sound, Setting::Music, Setting::Haptics}) Apply(s, true);
}

bool Settings::Get(Setting setting) {
  Load();
  return Field(setting);
}

void Settings::Set(Setting setting, bool on) {
  Load();
  Field(setting) = on;
  Prefs::SetString(Key(setting), on ? "on" : "off");
  Apply(setting, on);
}

AnalyticsConsent Settings::Analytics() {
  Load();
  return S().analytics;
}

void Settings::SetAnalytics(AnalyticsConsent consent) {
  Load();
  S().analytics = consent;
  if (consent == AnalyticsConsent::Pending) Prefs::DeleteKey(kAnalyticsKey);
  else Prefs::SetString(kAnalyticsKey, consent == AnalyticsConsent::Granted ? "yes" : "no");
  SetAnalyticsConsent(consent);
}

}  // namespace wf
