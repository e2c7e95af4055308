/*
 * Turns reports of a level started, completed or failed into JSON events and hands them to an
 * EventUploader. Initialize must come first: it settles the settings and the store path, then
 * creates the uploader, whose presence is what the other calls test. Both AddProgressionEvent
 * overloads go through Add, which stamps time, session and device on the event and pushes its
 * text. The builder given to the uploader later turns stored rows into one POST.
 */
#include "platform/analytics/ProgressionAnalytics.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "platform/analytics/ClientSupport.h"

namespace wf {
namespace {

constexpr const char* kLabel = "ProgressionAnalytics";
constexpr const char* kTable = "analytics_progression";

// Writes compact JSON. Invalid UTF-8, say in a level name, becomes the replacement character; the
// default handler would throw.
std::string Dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  return "Start";
}

ProgressionAnalytics& ProgressionAnalytics::Instance() {
  static ProgressionAnalytics instance;
  return instance;
}

ProgressionAnalytics::ProgressionAnalytics(UploadOptions options, std::optional<AnalyticsSettings> settings)
    : options_(std::move(options)), settings_(std::move(settings)) {}

ProgressionAnalytics::~ProgressionAnalytics() = default;

void ProgressionAnalytics::Initialize() {
  if (uploader_) return;
  // Settings given to the constructor win over loaded ones.
  if (!settings_) settings_ = LoadAnalyticsSettings();
  std::string why;
  if (!IsAllowedUploadUrl(settings_->progressionUrl, &why)) {
    Debug::LogError(std::string(kLabel) + ": progression URL \"" + settings_->progressionUrl + "\": " + why +
                    "; events are kept until a usable URL is set");
  }
  options_.storePath = analytics_detail::ResolveStorePath(options_.storePath);

  const std::string url = settings_->progressionUrl;
  const std::string key = settings_->apiKey;
  const std::string where = options_.storePath;
  // Captures copies, so the builder reads no members and keeps the URL and key of this moment.
  auto build = [url, key, where](const std::vector<OutboxRow>& rows, std::vector<std::string>& warnings) {
    nlohmann::json events = nlohmann::json::array();
    for (const OutboxRow& row : rows) {
      // With exceptions off, bad text parses to a discarded value, which fails is_object below.
      nlohmann::json event = nlohmann::json::parse(row.payload, nullptr, false);
      if (!event.is_object() || !event.contains("device_id") || !event["device_id"].is_string()) {
        warnings.push_back(where + ": " + kTable + " row " + std::to_string(row.id) + ": damaged event text; dropped");
        continue;
      }
      event["event_id"] = row.id;
      // Row numbers exist only after insertion, so the identity is added here: device "abc", row
      // 42 gives "abc-p42", the same each time that row is built.
      event["insert_id"] = event["device_id"].get<std::string>() + "-p" + std::to_string(row.id);
      events.push_back(std::move(event));
    }
    HttpRequest request;
    request.url = url;
    request.headers = {"Content-Type: application/json", "X-Api-Key: " + key};
    // The body stays empty when no row was usable.
    if (!events.empty()) request.body = Dump(nlohmann::json{{"events", std::move(events)}});
    return request;
  };
  uploader_ = std::make_unique<EventUploader>(kLabel, kTable, options_, std::move(build));
  uploader_->Start();
  deviceId_ = uploader_->deviceId();
  sessionId_ = analytics_detail::UtcMillis();
}

void ProgressionAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& level1,
                                               const std::string& level2) {
  Add(status, level1, level2, std::nullopt);
}

void ProgressionAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& level1,
                                               const std::string& level2, int score) {
  Add(status, level1, level2, score);
}

void ProgressionAnalytics::Add(ProgressionStatus status, const std::string& level1, const std::string& level2,
                               std::optional<int> score) {
  // For example "Complete:world1:level3"; it labels the row and the builder does not send it.
  const std::string name = std::string(ProgressionStatusName(status)) + ":" + level1 + ":" + level2;
  if (!uploader_) {
    Debug::LogWarning(std::string(kLabel) + ": progression event \"" + name + "\" added before Initialize; dropped");
    return;
  }
  nlohmann::json event = {
      {"category", "progression"}, {"status", ProgressionStatusName(status)}, {"level1", level1},
      {"level2", level2},          {"time", analytics_detail::UtcMillis()},   {"session_id", sessionId_},
      {"device_id", deviceId_},
  };
  // Without a score the key is absent, so a score of 0 stays distinct.
  if (score) event["score"] = *score;
  uploader_->Push(name, Dump(event));
}

// Before Initialize this returns false.
bool ProgressionAnalytics::UploadEvents() { return uploader_ ? uploader_->Flush() : false; }

void ProgressionAnalytics::Pump() {
  if (uploader_) uploader_->Pump();
}

}  // namespace wf
