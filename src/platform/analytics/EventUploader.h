// The delivery half shared by both analytics clients: an outbox in the store
// file and a worker thread that uploads it, oldest first, in batches.
//
// Threads: Push, Store, Flush, Pump and the destructor belong to the game's main
// thread. The worker owns the network and a second SQLite connection to the
// same file; one mutex serialises the two connections, and it is never held
// across a request, so the main thread waits at most for one small SQLite
// statement, never for the network. The worker never writes to the engine's
// log itself (the log is main-thread only): its lines are queued and written
// by the next Push, Flush or Pump.
//
// Delivery rules, in the order the worker applies them:
//  - a new event starts a short wait (batchDelaySeconds) so that events close
//    together travel in one request; events left from an earlier run go at once;
//  - a 2xx answer removes the batch from the outbox;
//  - 400 or 413 means the server refuses the payload itself, so sending it
//    again cannot help: the batch is halved until the refused event stands
//    alone, and that one event is dropped with a warning naming it, so one bad
//    event never blocks the queue;
//  - anything else (no answer, 5xx, 429, other codes) keeps the batch and
//    retries after retryFirstSeconds, doubling per failure up to retryMaxSeconds;
//  - nothing is uploaded unless the player agreed (see Consent.h): until
//    then events wait in the outbox, and once the player declines they are
//    neither kept nor sent;
//  - the destructor abandons a request in flight; what was not confirmed stays
//    in the outbox for the next run (the server may see a batch twice: every
//    event carries a stable identity for that).
//
// In the browser there are no threads: Pump, called every frame, takes the
// worker's part, starting one request at a time through the transport's
// PostAsync, and the answer settles the batch by the same rules. Flush there
// starts an attempt and returns at once.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/Consent.h"
#include "platform/analytics/HttpTransport.h"
#include "platform/analytics/Outbox.h"
#include "platform/core/Log.h"

// The browser build without threads uploads from the game thread's Pump.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define WF_UPLOAD_FROM_PUMP 1
#else
#define WF_UPLOAD_FROM_PUMP 0
#endif

namespace wf {

/// Tuning of delivery. The defaults suit the game; tests shorten the waits.
struct UploadOptions {
  /// Store file holding the outbox; empty or ":memory:" for memory only.
  std::string storePath;
  /// Most events kept waiting; beyond it the oldest are dropped (one warning).
  size_t capacity = 10'000;
  /// Most events in one request.
  size_t batchSize = 100;
  /// Wait after a new event before uploading, seconds.
  double batchDelaySeconds = 5;
  /// Wait after the first failed upload, seconds; doubles per failure.
  double retryFirstSeconds = 2;
  /// Longest wait between retries, seconds.
  double retryMaxSeconds = 300;
  /// Longest time Flush waits, seconds.
  double flushSeconds = 2;
  /// Longest time one request may take, seconds.
  double requestTimeoutSeconds = 30;
  /// The network; null for libcurl.
  std::shared_ptr<IHttpTransport> transport;
};

class EventUploader {
public:
  /// Turns stored rows (oldest first) into one request. Rows that cannot be
  /// sent are left out of the body and described in `warnings`; an empty body
  /// means nothing to send (the rows are removed). Runs on the worker thread.
  using RequestBuilder =
      std::function<HttpRequest(const std::vector<OutboxRow>& rows, std::vector<std::string>& warnings)>;

  /// `label` starts every log line ("EventAnalytics"); `table` names the outbox table.
  EventUploader(std::string label, std::string table, UploadOptions options, RequestBuilder build);
  /// Stops the worker (abandoning a request in flight) and writes its last log lines.
  ~EventUploader();
  EventUploader(const EventUploader&) = delete;
  EventUploader& operator=(const EventUploader&) = delete;

  /// Opens the outbox and starts the worker; events already waiting in the
  /// file go up at once. A store file that cannot be used is reported and an
  /// outbox in memory takes its place. Call once.
  void Start();
  /// Adds one event: kept in memory until the Pump of the next frame, which
  /// writes everything earlier frames logged to the outbox in one transaction
  /// (a flush and the destructor write it too). No disk, no network. False
  /// while the outbox cannot be written (reported once). Main thread.
  bool Push(const std::string& name, const std::string& payload);
  /// Writes every event logged so far to the outbox now. Main thread.
  void Store();
  /// Uploads what it can within flushSeconds, ignoring any retry wait, and
  /// returns: true when the outbox is empty. Stops early after a failed
  /// attempt. Main thread.
  bool Flush();
  /// Flush in two halves, so that several uploaders flush side by side within
  /// one deadline (the game's quit): BeginFlush asks the worker to upload now,
  /// FinishFlush waits until the outbox is empty, an attempt failed, or
  /// `deadline`. Main thread.
  void BeginFlush();
  bool FinishFlush(std::chrono::steady_clock::time_point deadline);
  /// Flushes every uploader given at once, all within `seconds` together.
  /// True when every outbox is empty.
  static bool FlushAll(const std::vector<EventUploader*>& uploaders, double seconds);
  /// Once a frame: writes what earlier frames logged to the outbox, and the
  /// worker's queued log lines. Main thread; cheap when there is nothing.
  void Pump();
  /// When on, every event delivered is logged by name.
  void SetLogNames(bool on);
  /// Follows a change of the player's answer (SetAnalyticsConsent calls it).
  void ApplyConsent();
  /// This installation's random identity, kept in the outbox file; empty before Start.
  const std::string& deviceId() const { return deviceId_; }

private:
  using Clock = std::chrono::steady_clock;

  void Run();
  static bool UploadAllowed();
  // Empties the outbox; with mutex_ held (or before the worker runs).
  void ClearLocked();
  void Attempt(std::unique_lock<std::mutex>& lock);
  bool TakeBatch(std::vector<OutboxRow>& rows);
  void Settle(const std::vector<OutboxRow>& rows, const HttpResult& result, std::vector<std::string>& warnings);
#if WF_UPLOAD_FROM_PUMP
  void PumpUpload();
  bool inFlight_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
#endif
  Outbox& WorkerOutbox() { return worker_ ? *worker_ : *main_; }
  void Queue(LogKind kind, std::string message);
  void WriteLines();
  void StoreEntries(std::vector<OutboxEntry>& entries);
  static Clock::duration Seconds(double s);

  const std::string label_;
  const std::string table_;
  const UploadOptions options_;
  const RequestBuilder build_;
  std::shared_ptr<IHttpTransport> transport_;

  std::mutex mutex_;
  std::condition_variable wake_;       // the worker waits on it
  std::condition_variable attempted_;  // Flush waits on it
  std::unique_ptr<Outbox> main_;
  std::unique_ptr<Outbox> worker_;  // null for an outbox in memory (one connection)
  std::vector<LogEntry> lines_;
  // Main thread only: events logged since the last Pump, and those logged
  // before it, which the next Pump writes.
  std::vector<OutboxEntry> logged_;
  std::vector<OutboxEntry> held_;
  bool storeFailing_ = false;
  std::string deviceId_;
  AbortSignal stop_;
  bool started_ = false;
  bool pending_ = false;  // the outbox may hold rows
  bool flushWanted_ = false;
  unsigned long flushFrom_ = 0;  // attempts_ when the flush began
  bool logNames_ = false;
  bool warnedFull_ = false;
  bool warnedPush_ = false;
  size_t batchLimit_ = 1;
  int failures_ = 0;
  unsigned long attempts_ = 0;
  bool lastFailed_ = false;
  Clock::time_point dueAt_{};
  std::thread thread_;
};

}  // namespace wf
