/*
 * Builds the analytics settings by starting from the defaults and laying the settings file, then
 * the environment, over them. One table of fields drives both layers, and both pass their values
 * through the same check before anything is stored. A rejected value therefore costs only its own
 * field: the error is logged and the value from the layer below remains.
 */
#include "platform/analytics/AnalyticsSettings.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/analytics/HttpTransport.h"
#include "platform/core/Log.h"

namespace wf {
namespace {

// Ties one setting to its JSON key, its environment variable and the struct member it fills. A new
// text setting needs a row in kFields, and a check of its own if neither the key rule nor the URL
// rule suits it.
struct Field {
  const char* fileKey;
  const char* envName;
  std::string AnalyticsSettings::*member;
  bool secret;
};

const Field kFields[] = {
    {"eventsUrl", "WF_ANALYTICS_EVENTS_URL", &AnalyticsSettings::eventsUrl, false},
    {"progressionUrl", "WF_ANALYTICS_PROGRESSION_URL", &AnalyticsSettings::progressionUrl, false},
    {"apiKey", "WF_ANALYTICS_API_KEY", &AnalyticsSettings::apiKey, true},
};

// Why `value` cannot serve as the field, or empty. Never quotes a secret.
std::string Check(const Field& field, const std::string& value) {
  // Apply logs the returned reason, so the text for a secret describes the expected form and
  // leaves the value out, whereas a bad URL is quoted.
  if (field.secret) {
    return IsWellFormedApiKey(value) ? std::string() : "not 32 lower-case hexadecimal digits";
  }
  std::string why;
  return IsAllowedUploadUrl(value, &why) ? std::string() : "\"" + value + "\": " + why;
}

void Apply(AnalyticsSettings& settings, const Field& field, const std::string& value, const std::string& where) {
  const std::string why = Check(field, value);
  if (!why.empty()) {
    Debug::LogError(where + ": " + why + "; keeping the previous value");
    return;
  }
  settings.*field.member = value;
}

void ApplyFile(AnalyticsSettings& settings, const std::filesystem::path& file) {
  // With an error code the existence test reports failure without throwing. A missing file is
  // normal and passes without a message.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  const std::string name = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Debug::LogError(name + ": cannot read the analytics settings");
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off: malformed text yields a discarded value, which is
  // tested next.
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded()) {
    Debug::LogError(name + ": not valid JSON; analytics settings ignored");
    return;
  }
  if (!doc.is_object()) {
    Debug::LogError(name + ": expected a JSON object; analytics settings ignored");
    return;
  }
  for (const auto& [key, value] : doc.items()) {
    // The key is captured under a new name because a structured binding cannot be captured
    // directly before C++20.
    const auto* field =
        std::find_if(std::begin(kFields), std::end(kFields), [&k = key](const Field& f) { return k == f.fileKey; });
    if (field == std::end(kFields)) {
      Debug::LogWarning(name + ": field \"" + key + "\": unknown analytics setting, ignored");
      continue;
    }
    // A field of the wrong type is skipped on its own, and the remaining fields are still applied.
    if (!value.is_string()) {
      Debug::LogError(name + ": field \"" + key + "\": expected text; keeping the previous value");
      continue;
    }
    Apply(settings, *field, value.get<std::string>(), name + ": field \"" + key + "\"");
  }
}

std::optional<std::string> ProcessEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

bool IsWellFormedApiKey(const std::string& key) {
  return key.size() == 32 &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string AnalyticsSettingsFolder() {
  // SDL builds the folder path from these two names, so changing either one makes the game look in
  // a different folder and miss an existing settings file.
  char* pref = SDL_GetPrefPath("Wellflight", "Wellflight");
  if (pref == nullptr) return {};
  std::string folder(pref);
  // SDL allocates the returned path, and the caller has to release it with SDL_free once it is
  // copied.
  SDL_free(pref);
  return folder;
}

AnalyticsSettings LoadAnalyticsSettings(const std::string& folder, const EnvReader& env) {
  AnalyticsSettings settings;
  const std::string dir = folder.empty() ? AnalyticsSettingsFolder() : folder;
  if (!dir.empty()) ApplyFile(settings, std::filesystem::path(dir) / "analytics.json");
  const EnvReader& read = env ? env : EnvReader(ProcessEnv);
  for (const Field& field : kFields) {
    const std::optional<std::string> value = read(field.envName);
    // An empty variable is skipped before Apply, which would otherwise report an empty key as
    // malformed.
    if (value && !value->empty()) Apply(settings, field, *value, std::string("environment variable ") + field.envName);
  }
  return settings;
}

}  // namespace wf
