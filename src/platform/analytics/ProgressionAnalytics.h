// The game-analytics client: progression events (start, complete, fail) of a
// two-level hierarchy (level group, level) with an optional score, kept in an
// outbox table of their own and uploaded like the event client's.
//
// One request:
//   POST <progression URL>, Content-Type: application/json, X-Api-Key: <key>
//   {"events": [{"category": "progression", "status": "Complete",
//     "level1": "Intro", "level2": "3", "score": 2, "time": <ms UTC>,
//     "session_id": <ms UTC of Initialize>, "device_id": "<32 hex>",
//     "event_id": <n>, "insert_id": "<device>-p<n>"}, ...]}
// "score" is absent when the event has none.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/analytics/AnalyticsSettings.h"
#include "platform/analytics/EventUploader.h"

namespace wf {

enum class ProgressionStatus { Start, Complete, Fail };

/// "Start", "Complete" or "Fail".
const char* ProgressionStatusName(ProgressionStatus status);

class ProgressionAnalytics {
public:
  /// The client the game uses, made on first call.
  static ProgressionAnalytics& Instance();

  /// A client of its own. `settings` empty: Initialize loads them
  /// (LoadAnalyticsSettings); `options.storePath` as for EventAnalytics.
  explicit ProgressionAnalytics(UploadOptions options = {}, std::optional<AnalyticsSettings> settings = std::nullopt);
  ~ProgressionAnalytics();
  ProgressionAnalytics(const ProgressionAnalytics&) = delete;
  ProgressionAnalytics& operator=(const ProgressionAnalytics&) = delete;

  /// Reads the settings, opens the outbox and starts the worker. Later calls do nothing.
  void Initialize();
  bool IsInitialized() const { return uploader_ != nullptr; }

  /// Adds a progression event without a score; returns at once. Before Initialize: dropped with a warning.
  void AddProgressionEvent(ProgressionStatus status, const std::string& level1, const std::string& level2);
  /// Adds a progression event with an integer score (the end of a level).
  void AddProgressionEvent(ProgressionStatus status, const std::string& level1, const std::string& level2, int score);
  /// Uploads what it can within the flush bound and returns; true when nothing is left waiting.
  bool UploadEvents();
  /// The client's uploader (null before Initialize), for flushing side by side with others.
  EventUploader* uploader() const { return uploader_.get(); }
  /// Writes the worker's pending log lines (main thread).
  void Pump();

private:
  void Add(ProgressionStatus status, const std::string& level1, const std::string& level2, std::optional<int> score);

  UploadOptions options_;
  std::optional<AnalyticsSettings> settings_;
  std::string deviceId_;
  int64_t sessionId_ = -1;
  std::unique_ptr<EventUploader> uploader_;
};

}  // namespace wf
