// Where the analytics clients send to and with which key. Three layers, the
// later winning field by field: the built-in defaults below; the settings file
// "analytics.json" in the game's per-user prefs folder; the environment
// variables WF_ANALYTICS_EVENTS_URL, WF_ANALYTICS_PROGRESSION_URL and
// WF_ANALYTICS_API_KEY (an empty variable counts as unset).
//
// The file is one JSON object with any of the text fields "eventsUrl",
// "progressionUrl" and "apiKey". A bad value (not https, or http to a host
// other than this machine; a key that is not 32 lower-case hexadecimal digits)
// is reported with the file or variable and the field, and the value below it
// stays. The key itself never appears in the log.
//
// The default URLs are placeholders under ".invalid", which never resolves:
// events wait in the outbox until real endpoints are set.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace wf {

inline constexpr const char* kDefaultEventsUrl = "https://events.wellflight.invalid/batch";
inline constexpr const char* kDefaultProgressionUrl = "https://progression.wellflight.invalid/events";
inline constexpr const char* kDefaultAnalyticsApiKey = "7c1e90af42d6b83e5f0a19c4d72be603";

struct AnalyticsSettings {
  std::string eventsUrl = kDefaultEventsUrl;
  std::string progressionUrl = kDefaultProgressionUrl;
  std::string apiKey = kDefaultAnalyticsApiKey;
};

/// Reads one environment variable; nullopt when unset.
using EnvReader = std::function<std::optional<std::string>(const std::string& name)>;

/// The game's per-user prefs folder (SDL's, with a trailing separator), where
/// the store file and "analytics.json" live; empty when SDL cannot name one.
std::string AnalyticsSettingsFolder();

/// Loads the settings: defaults, then `folder`/analytics.json (folder empty:
/// AnalyticsSettingsFolder()), then the environment (`env` empty: the process
/// environment). Never throws; problems go to the log as errors.
AnalyticsSettings LoadAnalyticsSettings(const std::string& folder = "", const EnvReader& env = {});

/// True for 32 lower-case hexadecimal digits.
bool IsWellFormedApiKey(const std::string& key);

}  // namespace wf
