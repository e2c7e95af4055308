// The analytics clients' way out to the network: one POST at a time, behind an
// interface so that the upload logic does not depend on libcurl (the web build
// has none: it posts through the browser's fetch). The libcurl
// transport verifies certificates and refuses plain http except to this
// machine (loopback), which is what tests use.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wf {

struct HttpRequest {
  std::string url;
  /// Whole header lines, "Name: value".
  std::vector<std::string> headers;
  std::string body;
  /// Longest time the whole request may take, seconds; 0 for no limit.
  double timeoutSeconds = 30;
  /// When set and it turns true, a request in flight is abandoned (shutdown).
  const std::atomic<bool>* abort = nullptr;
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

/// True when `url` may be used: https to any host, or http to a loopback host
/// (localhost, 127.0.0.0/8, ::1). `why` gets the reason when false.
bool IsAllowedUploadUrl(const std::string& url, std::string* why = nullptr);

/// The network of this build: libcurl on desktop, the browser's fetch on the
/// web (which answers through PostAsync only: see FetchTransport).
std::shared_ptr<IHttpTransport> DefaultHttpTransport();

/// The real transport over libcurl: certificates and host names verified, no
/// redirects followed, connection timeout 10 s. libcurl is loaded and
/// initialised on the first Post of the process, not before; when it cannot
/// be loaded, every Post fails with the reason.
class CurlTransport final : public IHttpTransport {
public:
  CurlTransport();
  HttpResult Post(const HttpRequest& request) override;
};

}  // namespace wf
