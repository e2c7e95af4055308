#include "platform/analytics/EventUploader.h"

#include "platform/analytics/ClientSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

namespace wf {

namespace {

std::atomic<AnalyticsConsent> g_consent{AnalyticsConsent::Granted};

// The uploaders alive now, told of every change of the answer.
struct LiveUploaders {
  std::mutex mutex;
  std::set<EventUploader*> all;
};
// Never destroyed: the game's clients are statics of their own, which may be
// destroyed after this would be at the exit.
LiveUploaders& Live() {
  static auto* live = new LiveUploaders;
  return *live;
}

}  // namespace

const char* ToString(AnalyticsConsent consent) {
  switch (consent) {
    case AnalyticsConsent::Pending: return "pending";
    case AnalyticsConsent::Granted: return "granted";
    case AnalyticsConsent::Declined: return "declined";
  }
  return "pending";
}

AnalyticsConsent GetAnalyticsConsent() { return g_consent.load(); }

void SetAnalyticsConsent(AnalyticsConsent consent) {
  g_consent.store(consent);
  std::lock_guard<std::mutex> lock(Live().mutex);
  for (EventUploader* u : Live().all) u->ApplyConsent();
}

EventUploader::EventUploader(std::string label, std::string table, UploadOptions options, RequestBuilder build)
    : label_(std::move(label)), table_(std::move(table)), options_(std::move(options)), build_(std::move(build)) {
  transport_ = options_.transport ? options_.transport : DefaultHttpTransport();
  batchLimit_ = std::max<size_t>(options_.batchSize, 1);
  std::lock_guard<std::mutex> lock(Live().mutex);
  Live().all.insert(this);
}

EventUploader::~EventUploader() {
  {
    std::lock_guard<std::mutex> lock(Live().mutex);
    Live().all.erase(this);
  }
  Store();  // what the last frames logged stays for the next run
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.Raise();  // also wakes a request in flight, which ends at once
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  WriteLines();
}

EventUploader::Clock::duration EventUploader::Seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(s, 0.0)));
}

void EventUploader::Start() {
  if (started_) return;
  started_ = true;
  main_ = std::make_unique<Outbox>(options_.storePath, table_, options_.capacity,
                                   !analytics_detail::CheckedByTheGamesStore(options_.storePath));
  if (!main_->IsOpen()) {
    Debug::LogError(label_ + ": " + main_->Error() + "; events are kept in memory for this run only");
    main_ = std::make_unique<Outbox>("", table_, options_.capacity);
  }
  if (!main_->InMemory()) {
    // The file was checked a moment ago, by the main connection.
    worker_ = std::make_unique<Outbox>(options_.storePath, table_, options_.capacity, false);
    if (!worker_->IsOpen()) {
      Debug::LogError(label_ + ": " + worker_->Error() + "; uploading through the game thread's connection");
      worker_.reset();
    }
  }
  deviceId_ = analytics_detail::DeviceId(*main_);
  // Rows left by an earlier run go up at once, unless the player declined
  // since (or in that run, which was cut off before it could empty them).
  if (GetAnalyticsConsent() == AnalyticsConsent::Declined) ClearLocked();
  pending_ = main_->Count() > 0;
  dueAt_ = Clock::now();
#if WF_UPLOAD_FROM_PUMP
  PumpUpload();
#else
  thread_ = std::thread([this] { Run(); });
#endif
}

bool EventUploader::UploadAllowed() { return GetAnalyticsConsent() == AnalyticsConsent::Granted; }

void EventUploader::ClearLocked() {
  if (main_) main_->RemoveThrough(std::numeric_limits<int64_t>::max());
  pending_ = false;
}

void EventUploader::ApplyConsent() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (GetAnalyticsConsent() == AnalyticsConsent::Declined) {
      held_.clear();
      logged_.clear();
      ClearLocked();
    } else if (pending_) {
      dueAt_ = Clock::now();  // what waited for the answer goes now
    }
  }
  wake_.notify_all();
}

bool EventUploader::Push(const std::string& name, const std::string& payload) {
  WriteLines();
  if (!main_) {
    Debug::LogWarning(label_ + ": event \"" + name + "\" sent before the client was initialised; dropped");
    return false;
  }
  // The player declined: the event is not kept anywhere.
  if (GetAnalyticsConsent() == AnalyticsConsent::Declined) return true;
  // Kept in memory until the next frame's Pump: the frame that logs never waits
  // for the disk, and what one frame logs is written in one transaction.
  logged_.push_back({name, payload});
  return !storeFailing_;
}

void EventUploader::Store() {
  StoreEntries(held_);
  StoreEntries(logged_);
}

void EventUploader::StoreEntries(std::vector<OutboxEntry>& entries) {
  if (entries.empty() || !main_) return;
  int64_t dropped = 0;
  bool ok;
  bool warnFull = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ok = main_->PushAll(entries.data(), entries.size(), &dropped);
    if (ok) {
      if (!pending_) dueAt_ = Clock::now() + Seconds(options_.batchDelaySeconds);
      pending_ = true;
      if (dropped > 0 && !warnedFull_) warnFull = warnedFull_ = true;
    }
  }
  if (ok) {
    entries.clear();
    storeFailing_ = false;
    wake_.notify_all();
    if (warnFull) {
      Debug::LogWarning(label_ + ": outbox full (" + std::to_string(options_.capacity) +
                        " events waiting): dropping the oldest events");
    }
    return;
  }
  // Kept in memory and written with the next ones; a full disk must not make
  // memory grow without bound either.
  storeFailing_ = true;
  if (entries.size() > options_.capacity)
    entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(options_.capacity));
  if (!warnedPush_) {
    warnedPush_ = true;
    Debug::LogError(label_ + ": " + main_->Error());
  }
}

bool EventUploader::Flush() {
  BeginFlush();
  return FinishFlush(Clock::now() + Seconds(options_.flushSeconds));
}

void EventUploader::BeginFlush() {
  WriteLines();
  if (!main_) return;
  Store();
  std::lock_guard<std::mutex> lock(mutex_);
  flushWanted_ = true;
  flushFrom_ = attempts_;
  wake_.notify_all();
}

bool EventUploader::FinishFlush(Clock::time_point deadline) {
  if (!main_) return false;
#if WF_UPLOAD_FROM_PUMP
  // Nothing may wait here: start an attempt past any retry wait and report
  // what is left now.
  (void)deadline;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    flushWanted_ = true;
  }
  PumpUpload();
  std::lock_guard<std::mutex> lock(mutex_);
  return !pending_;
#else
  bool empty;
  if (!UploadAllowed()) {
    // Nothing may go up before the player agreed: no waiting at the quit.
    std::lock_guard<std::mutex> lock(mutex_);
    return main_->Count() == 0;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    attempted_.wait_until(lock, deadline, [&] { return !pending_ || (attempts_ > flushFrom_ && lastFailed_); });
    flushWanted_ = false;
    empty = !pending_;
  }
  WriteLines();
  return empty;
#endif
}

bool EventUploader::FlushAll(const std::vector<EventUploader*>& uploaders, double seconds) {
  const Clock::time_point deadline = Clock::now() + Seconds(seconds);
  for (EventUploader* u : uploaders)
    if (u) u->BeginFlush();
  bool empty = true;
  for (EventUploader* u : uploaders)
    if (u) empty = u->FinishFlush(deadline) && empty;
  return empty;
}

void EventUploader::Pump() {
  // What earlier frames logged goes to the outbox now; this frame's wait for
  // the next. So the first frame of a start, and any frame that logs, never
  // waits for the disk on account of its own events.
  StoreEntries(held_);
  if (held_.empty()) held_.swap(logged_);
  else {
    held_.insert(held_.end(), std::make_move_iterator(logged_.begin()), std::make_move_iterator(logged_.end()));
    logged_.clear();
  }
#if WF_UPLOAD_FROM_PUMP
  PumpUpload();
#endif
  WriteLines();
}

void EventUploader::WriteLines() {
  std::vector<LogEntry> lines;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lines.swap(lines_);
  }
  for (const LogEntry& line : lines) Debug::Write(line.kind, line.message);
}

void EventUploader::SetLogNames(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  logNames_ = on;
}

void EventUploader::Queue(LogKind kind, std::string message) {
  lines_.push_back({kind, label_ + ": " + std::move(message)});
}

void EventUploader::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_.Raised()) {
    if ((!pending_ && !flushWanted_) || !UploadAllowed()) {
      wake_.wait(lock, [&] { return stop_.Raised() || ((pending_ || flushWanted_) && UploadAllowed()); });
      continue;
    }
    if (!flushWanted_ && Clock::now() < dueAt_) {
      const Clock::time_point due = dueAt_;
      wake_.wait_until(lock, due, [&] { return stop_.Raised() || flushWanted_ || dueAt_ != due; });
      continue;
    }
    Attempt(lock);
  }
}

// Called and returns with the lock held; releases it for the request only.
void EventUploader::Attempt(std::unique_lock<std::mutex>& lock) {
  std::vector<OutboxRow> rows;
  if (!TakeBatch(rows)) return;
  lock.unlock();
  std::vector<std::string> warnings;
  HttpRequest request = build_(rows, warnings);
  request.timeoutSeconds = options_.requestTimeoutSeconds;
  request.abort = &stop_;
  HttpResult result;
  if (!request.body.empty()) {
    result = transport_->Post(request);
  } else {
    result.status = 204;  // nothing sendable: the rows are simply removed
  }
  lock.lock();
  Settle(rows, result, warnings);
}

#if WF_UPLOAD_FROM_PUMP
// The browser's form of Run and Attempt: called from the game thread (Pump,
// every frame), it starts the next request when one is due and none is on its
// way, and the answer settles the batch by the same rules when it comes.
void EventUploader::PumpUpload() {
  std::vector<OutboxRow> rows;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_ || inFlight_ || stop_.Raised()) return;
    if (!pending_ && !flushWanted_) return;
    if (!flushWanted_ && Clock::now() < dueAt_) return;
    if (!TakeBatch(rows)) return;
  }
  std::vector<std::string> warnings;
  HttpRequest request = build_(rows, warnings);
  request.timeoutSeconds = options_.requestTimeoutSeconds;
  if (request.body.empty()) {
    HttpResult nothing;
    nothing.status = 204;
    std::lock_guard<std::mutex> lock(mutex_);
    Settle(rows, nothing, warnings);
    return;
  }
  inFlight_ = true;
  // An answer after the uploader is gone is dropped: its rows stay in the
  // outbox for the next run.
  std::weak_ptr<bool> alive = alive_;
  transport_->PostAsync(
      request, [this, alive, rows = std::move(rows), warnings = std::move(warnings)](const HttpResult& result) mutable {
        if (alive.expired()) return;
        std::lock_guard<std::mutex> lock(mutex_);
        inFlight_ = false;
        Settle(rows, result, warnings);
      });
}
#endif

// Takes the next batch, oldest first; false (and the outbox counted as empty)
// when there is none. Lock held.
bool EventUploader::TakeBatch(std::vector<OutboxRow>& rows) {
  const std::string errorBefore = WorkerOutbox().Error();
  rows = WorkerOutbox().Peek(batchLimit_);
  if (!rows.empty()) return true;
  // Unreadable counts as empty: the next event or the next run tries again.
  if (WorkerOutbox().Error() != errorBefore) Queue(LogKind::Error, WorkerOutbox().Error());
  pending_ = false;
  flushWanted_ = false;
  lastFailed_ = false;
  ++attempts_;
  attempted_.notify_all();
  return false;
}

// Applies an answer to the batch it was for. Lock held.
void EventUploader::Settle(const std::vector<OutboxRow>& rows, const HttpResult& result,
                           std::vector<std::string>& warnings) {
  const int64_t lastId = rows.back().id;
  for (std::string& warning : warnings) Queue(LogKind::Warning, std::move(warning));
  if (stop_.Raised()) return;  // the request was abandoned; the rows stay for the next run
  ++attempts_;
  const bool refused = result.status == 400 || result.status == 413;
  if (result.Ok()) {
    WorkerOutbox().RemoveThrough(lastId);
    failures_ = 0;
    lastFailed_ = false;
    dueAt_ = Clock::now();
    if (logNames_) {
      std::ostringstream names;
      for (size_t i = 0; i < rows.size(); ++i) names << (i ? ", " : "") << '"' << rows[i].name << '"';
      Queue(LogKind::Info, "sent " + std::to_string(rows.size()) + " event(s): " + names.str());
    }
  } else if (refused && rows.size() > 1) {
    // Find the refused event by halving; the events before it still go.
    batchLimit_ = std::max<size_t>(rows.size() / 2, 1);
    lastFailed_ = false;
    dueAt_ = Clock::now();
  } else if (refused) {
    WorkerOutbox().RemoveThrough(lastId);
    batchLimit_ = std::max<size_t>(options_.batchSize, 1);
    lastFailed_ = false;
    dueAt_ = Clock::now();
    Queue(LogKind::Warning, "the server refused event \"" + rows.front().name + "\" (HTTP " +
                                std::to_string(result.status) + "); dropped");
  } else {
    ++failures_;
    lastFailed_ = true;
    flushWanted_ = false;  // a flush makes one attempt past the retry wait, not a burst
    const double wait =
        std::min(options_.retryFirstSeconds * std::pow(2.0, std::min(failures_ - 1, 30)), options_.retryMaxSeconds);
    dueAt_ = Clock::now() + Seconds(wait);
    const std::string why = result.status != 0 ? "HTTP " + std::to_string(result.status) : result.error;
    // One warning per streak of failures: an offline phone must not flood the log.
    if (failures_ == 1) {
      Queue(LogKind::Warning, "upload failed (" + why + "); events are kept and retried");
    } else if (logNames_) {
      Queue(LogKind::Info, "upload failed again (" + why + ")");
    }
  }
  attempted_.notify_all();
}

}  // namespace wf
