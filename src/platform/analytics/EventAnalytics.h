// The event-analytics client: named events with a map of typed properties,
// kept in an outbox in the store file and uploaded as JSON batches over HTTPS
// by a worker thread (see EventUploader for the delivery rules). Nothing here
// waits for the network except UploadEvents, which waits a short, bounded time.
//
// One request:
//   POST <server URL>, Content-Type: application/json
//   {"api_key": "<key>", "events": [{"event_type": "scene-start",
//     "event_properties": {"scene": "Assets/Scenes/Main.json"},
//     "time": <ms UTC>, "session_id": <ms UTC of Init>, "device_id": "<32 hex>",
//     "event_id": <n>, "insert_id": "<device>-<n>"}, ...]}
// event_id numbers the events of one installation in the order they were
// logged; insert_id stays the same when a batch is sent again, so the server
// can drop repeats. The key travels only in requests: it is not stored with
// the events and never logged.
//
// With session tracking on, the client adds its own "client-session-start" at
// Init and "client-session-end" when it is destroyed; the latter waits in the
// outbox and goes up with the next run.
#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/analytics/EventUploader.h"

namespace wf {

/// One property value; JSON-serialised with its own type (text, true/false,
/// whole number, number with fraction).
using PropertyValue = std::variant<std::string, bool, int, double>;
/// Properties of one event by key.
using Properties = std::map<std::string, PropertyValue>;

/// The JSON object of a property map.
nlohmann::json PropertiesToJson(const Properties& properties);

class EventAnalytics {
public:
  /// The client the game uses, made on first call. Its outbox lives in the
  /// running game's store file (see UploadOptions::storePath).
  static EventAnalytics& Instance();

  /// A client of its own (tests, tools). `options.storePath` empty: the
  /// running game's store file, or the default one when no game runs.
  explicit EventAnalytics(UploadOptions options = {});
  /// Adds "client-session-end" when tracking; stops the worker. Unsent events stay in the outbox.
  ~EventAnalytics();
  EventAnalytics(const EventAnalytics&) = delete;
  EventAnalytics& operator=(const EventAnalytics&) = delete;

  /// Where batches go (kDefaultEventsUrl until set). Call before Init.
  void SetServerUrl(const std::string& url);
  /// When on, every event delivered is logged by name (never its properties or the key).
  void SetLogging(bool on);
  /// When on, the client adds its own session events. Call before Init.
  void TrackSessionEvents(bool on);
  /// Opens the outbox, starts the session and the worker. The key is 32
  /// lower-case hex digits. Later calls are ignored with a warning.
  void Init(const std::string& apiKey);
  bool IsInitialized() const { return initialized_; }

  /// Adds an event to the outbox; returns at once. Before Init: dropped with a warning.
  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const Properties& properties);
  /// Uploads what it can within the flush bound (2 s by default) and returns;
  /// true when nothing is left waiting. The quit handler calls it.
  bool UploadEvents();
  /// The client's uploader (null before Init), for flushing side by side with others.
  EventUploader* uploader() const { return uploader_.get(); }
  /// Writes the worker's pending log lines; call from the main thread, e.g.
  /// once a frame (every other call does it too).
  void Pump();

  const std::string& deviceId() const { return deviceId_; }
  int64_t sessionId() const { return sessionId_; }

private:
  void Add(const std::string& name, const nlohmann::json& properties);

  UploadOptions options_;
  std::string serverUrl_;
  std::string apiKey_;
  bool logging_ = false;
  bool trackSessions_ = false;
  bool initialized_ = false;
  std::string deviceId_;
  int64_t sessionId_ = -1;
  std::unique_ptr<EventUploader> uploader_;
};

}  // namespace wf
