// The analytics clients' way out to the network: one POST at a time, behind an
// interface so that the upload logic does not depend on libcurl (the web build
// has none: it posts through the browser's fetch). The libcurl
// transport verifies certificates and refuses plain http except to this
// machine (loopback), which is what tests use.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace wf {

/// Raised once, it abandons the requests that carry it (the uploader's
/// shutdown). A transport that waits on the network keeps a Listener while it
/// waits, whose `wake` Raise calls, so the wait ends at once rather than at the
/// transport's next look at the flag.
class AbortSignal {
public:
  AbortSignal() = default;
  AbortSignal(const AbortSignal&) = delete;
  AbortSignal& operator=(const AbortSignal&) = delete;

  bool Raised() const { return raised_.load(std::memory_order_acquire); }
  /// Sets the signal and wakes every listener; later calls do nothing more.
  void Raise() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (raised_.exchange(true, std::memory_order_acq_rel)) return;
    for (auto& listener : listeners_) listener.second();
  }

  /// While it lives, Raise calls `wake` (from the raising thread, so it must
  /// be quick and thread-safe). A null signal makes an empty listener. Look at
  /// Raised() after making it: a Raise before it is not told to `wake`.
  class Listener {
  public:
    Listener(const AbortSignal* signal, std::function<void()> wake) : signal_(signal) {
      if (signal_ == nullptr) return;
      std::lock_guard<std::mutex> lock(signal_->mutex_);
      id_ = ++signal_->lastId_;
      signal_->listeners_.emplace_back(id_, std::move(wake));
    }
    ~Listener() {
      if (signal_ == nullptr) return;
      std::lock_guard<std::mutex> lock(signal_->mutex_);
      auto& all = signal_->listeners_;
      for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->first == id_) {
          all.erase(it);
          break;
        }
      }
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

  private:
    const AbortSignal* signal_;
    uint64_t id_ = 0;
  };

private:
  std::atomic<bool> raised_{false};
  // Listeners are added through a const signal: the request only reads it.
  mutable std::mutex mutex_;
  mutable uint64_t lastId_ = 0;
  mutable std::vector<std::pair<uint64_t, std::function<void()>>> listeners_;
};

struct HttpRequest {
  std::string url;
  /// Whole header lines, "Name: value".
  std::vector<std::string> headers;
  std::string body;
  /// Longest time the whole request may take, seconds; 0 for no limit.
  double timeoutSeconds = 30;
  /// When set and raised, a request in flight is abandoned at once (shutdown).
  const AbortSignal* abort = nullptr;
};

struct HttpResult {
  /// The HTTP status code of the answer; 0 when no answer came (see error).
  int status = 0;
  /// Why no answer came: refused URL, connection or certificate failure,
  /// timeout, abort. Empty when an answer came.
  std::string error;
  bool Ok() const { return status >= 200 && status < 300; }
};

class IHttpTransport {
public:
  virtual ~IHttpTransport() = default;
  /// Sends one POST and waits for its answer. May be called from any thread,
  /// one request per call; implementations must be safe to call from several
  /// threads at once.
  virtual HttpResult Post(const HttpRequest& request) = 0;
  /// Starts one POST and returns; `done` gets the answer later, on the thread
  /// that drives the caller (the browser's main thread, where nothing may wait
  /// for the network). `request.abort` is not read: the transport's owner
  /// stops listening instead. The default sends with Post and answers at once.
  virtual void PostAsync(const HttpRequest& request, std::function<void(const HttpResult&)> done) {
    done(Post(request));
  }
};

/// localhost, [::1] or a dotted quad starting with 127 (any letter case).
bool IsLoopbackHost(const std::string& host);
/// True when `url` may be used: https to any host, or http to a loopback host
/// (localhost, 127.0.0.0/8, ::1). `why` gets the reason when false. One rule
/// for every build (UploadUrl.cpp).
bool IsAllowedUploadUrl(const std::string& url, std::string* why = nullptr);

/// The network of this build: libcurl on desktop, the browser's fetch on the
/// web (which answers through PostAsync only: see FetchTransport).
std::shared_ptr<IHttpTransport> DefaultHttpTransport();

/// The real transport over libcurl: certificates and host names verified, no
/// redirects followed, connection timeout 10 s. A request in flight ends as
/// soon as its abort signal is raised (it waits through libcurl's multi
/// interface, which the signal wakes). libcurl is loaded and
/// initialised on the first Post of the process, not before; when it cannot
/// be loaded, every Post fails with the reason.
class CurlTransport final : public IHttpTransport {
public:
  CurlTransport();
  HttpResult Post(const HttpRequest& request) override;
};

}  // namespace wf
