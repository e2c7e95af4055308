/*
 * Turns logged events into JSON and hands them to an uploader, which calls back a builder to pack
 * stored rows into one HTTP request. Init creates and starts that uploader, so the server URL has
 * to be set before it and events logged earlier are dropped. An event gets its time, session and
 * device when it is logged, but its event and insert ids only when a request is built, because
 * they come from the row's id.
 */
#include "platform/analytics/EventAnalytics.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "platform/analytics/AnalyticsSettings.h"
#include "platform/analytics/ClientSupport.h"

namespace wf {
namespace {

constexpr const char* kLabel = "EventAnalytics";
constexpr const char* kTable = "analytics_events";

}  // namespace

nlohmann::json PropertiesToJson(const Properties& properties) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : properties) {
    // The visitor stores whichever type the variant holds, so numbers and flags keep their JSON
    // type instead of becoming text.
    std::visit([&, &k = key](const auto& v) { out[k] = v; }, value);
  }
  return out;
}

EventAnalytics& EventAnalytics::Instance() {
  static EventAnalytics instance;
  return instance;
}

EventAnalytics::EventAnalytics(UploadOptions options) : options_(std::move(options)), serverUrl_(kDefaultEventsUrl) {}

EventAnalytics::~EventAnalytics() {
  // Runs while the uploader still exists, since members are destroyed only after this body;
  // without a completed Init there is no session to end.
  if (initialized_ && trackSessions_) Add("client-session-end", nlohmann::json::object());
}

void EventAnalytics::SetServerUrl(const std::string& url) {
  if (initialized_) {
    Debug::LogWarning(std::string(kLabel) + ": the server URL must be set before Init; ignored");
    return;
  }
  serverUrl_ = url;
}

// May be called before or after Init: the flag is kept for an uploader still to be made and passed
// on to one that exists.
void EventAnalytics::SetLogging(bool on) {
  logging_ = on;
  if (uploader_) uploader_->SetLogNames(on);
}

void EventAnalytics::TrackSessionEvents(bool on) { trackSessions_ = on; }

void EventAnalytics::Init(const std::string& apiKey) {
  if (initialized_) {
    Debug::LogWarning(std::string(kLabel) + ": Init called again; ignored");
    return;
  }
  std::string why;
  // A refused URL or a malformed key is only reported. Init carries on, so events are still
  // collected.
  if (!IsAllowedUploadUrl(serverUrl_, &why)) {
    Debug::LogError(std::string(kLabel) + ": server URL \"" + serverUrl_ + "\": " + why +
                    "; events are kept until a usable URL is set");
  }
  if (!IsWellFormedApiKey(apiKey)) {
    Debug::LogWarning(std::string(kLabel) + ": the API key is not 32 lower-case hexadecimal digits");
  }
  apiKey_ = apiKey;
  // The resolved path replaces the configured one before the builder copies it and the uploader
  // receives the options, so both refer to the same file.
  options_.storePath = analytics_detail::ResolveStorePath(options_.storePath);

  // The builder runs on the worker; it works on copies, so nothing it reads
  // changes under it.
  const std::string url = serverUrl_;
  const std::string key = apiKey_;
  const std::string where = options_.storePath;
  auto build = [url, key, where](const std::vector<OutboxRow>& rows, std::vector<std::string>& warnings) {
    nlohmann::json events = nlohmann::json::array();
    for (const OutboxRow& row : rows) {
      nlohmann::json event = nlohmann::json::parse(row.payload, nullptr, false);
      // The device id is needed to form the insert id below, so a row without a text one is
      // dropped with a warning, just like unreadable JSON, and the other rows still go out.
      if (!event.is_object() || !event.contains("device_id") || !event["device_id"].is_string()) {
        warnings.push_back(where + ": " + kTable + " row " + std::to_string(row.id) + " (\"" + row.name +
                           "\"): damaged event text; dropped");
        continue;
      }
      event["event_id"] = row.id;
      // Device "ab12" and row 7 give "ab12-7". The same row yields the same id each time a request
      // is built, so a repeated upload can be recognised.
      event["insert_id"] = event["device_id"].get<std::string>() + "-" + std::to_string(row.id);
      events.push_back(std::move(event));
    }
    HttpRequest request;
    request.url = url;
    request.headers = {"Content-Type: application/json"};
    // If no row survives, the body stays empty instead of carrying an empty event list.
    if (!events.empty())
      request.body = nlohmann::json{{"api_key", key}, {"events", std::move(events)}}.dump(
          -1, ' ', false, nlohmann::json::error_handler_t::replace);
    return request;
  };
  uploader_ = std::make_unique<EventUploader>(kLabel, kTable, options_, std::move(build));
  uploader_->SetLogNames(logging_);
  uploader_->Start();
  deviceId_ = uploader_->deviceId();
  // The session is identified by its start time in milliseconds, and its events all carry this
  // number.
  sessionId_ = analytics_detail::UtcMillis();
  // Must be set before the session-start event below, because Add drops whatever arrives while it
  // is false.
  initialized_ = true;
  if (logging_) Debug::Log(std::string(kLabel) + ": initialised, sending to " + serverUrl_ + " (API key set)");
  if (trackSessions_) Add("client-session-start", nlohmann::json::object());
}

void EventAnalytics::LogEvent(const std::string& name) { Add(name, nlohmann::json::object()); }

void EventAnalytics::LogEvent(const std::string& name, const Properties& properties) {
  Add(name, PropertiesToJson(properties));
}

void EventAnalytics::Add(const std::string& name, const nlohmann::json& properties) {
  if (!initialized_) {
    Debug::LogWarning(std::string(kLabel) + ": event \"" + name + "\" logged before Init; dropped");
    return;
  }
  // The event is complete text from here on, so a later change to the client's fields does not
  // alter events already pushed.
  const nlohmann::json event = {
      {"event_type", name},       {"event_properties", properties}, {"time", analytics_detail::UtcMillis()},
      {"session_id", sessionId_}, {"device_id", deviceId_},
  };
  // Invalid UTF-8 in a name or text is replaced, never thrown.
  uploader_->Push(name, event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool EventAnalytics::UploadEvents() {
  // Before Init there is no uploader, and the call reports false.
  if (!uploader_) return false;
  return uploader_->Flush();
}

void EventAnalytics::Pump() {
  if (uploader_) uploader_->Pump();
}

}  // namespace wf
