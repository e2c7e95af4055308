#include "platform/analytics/HttpTransport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>

namespace wf {
namespace {

constexpr long kConnectTimeoutMs = 10'000;

// libcurl and the TLS stack under it are some thirty shared libraries: linked
// in, the dynamic loader maps them all before the game's first line runs. Only
// an upload needs them, so they are opened on the first one, from the
// uploading thread.
struct CurlApi {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_global_cleanup) global_cleanup = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_strerror) multi_strerror = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_free) free = nullptr;
  /// Why libcurl cannot be used; empty once it is loaded and initialised.
  std::string error;
};

// The TLS library under libcurl (OpenSSL), when it is that one. Left to
// itself it frees everything from an atexit handler of its own, which runs
// before the analytics clients' destructors end their upload threads: a
// request still under way then crashes in freed state, and every upload
// thread's own TLS state is lost (a leak report in a sanitized run). So its
// handler is turned off, each request lets go of its thread's TLS state when
// it ends, and the exit-time cleanup below frees the library once no request
// is under way.
struct TlsApi {
  int (*init_crypto)(uint64_t, const void*) = nullptr;
  void (*cleanup)() = nullptr;
  void (*thread_stop)() = nullptr;
};
constexpr uint64_t kTlsInitNoAtexit = 0x00080000;  // OPENSSL_INIT_NO_ATEXIT

// Longest wait at exit for requests under way to notice the end (they are
// woken at once; one in the middle of loading certificates finishes that).
constexpr auto kExitWait = std::chrono::milliseconds(500);

// Requests under way, their multi handles (to wake them), and whether libcurl
// was let go at exit. The exit-time cleanup ends the requests under way, waits
// a moment for them, and frees libcurl and the TLS library only once none is
// left (else both stay as they are); any request after it is refused.
std::mutex gUseMutex;
std::condition_variable gIdle;
int gInFlight = 0;
std::set<CURLM*> gWaiting;
std::atomic<bool> gClosed{false};

struct InFlight {
  bool ok = false;
  InFlight() {
    std::lock_guard<std::mutex> lock(gUseMutex);
    ok = !gClosed;
    if (ok) ++gInFlight;
  }
  ~InFlight() {
    if (!ok) return;
    std::lock_guard<std::mutex> lock(gUseMutex);
    --gInFlight;
    gIdle.notify_all();
  }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
};

TlsApi& Tls() {
  static TlsApi tls;
  return tls;
}

const CurlApi& Curl() {
  static CurlApi api;
  static std::once_flag once;
  std::call_once(once, [] {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      const char* why = dlerror();
      api.error = std::string("libcurl cannot be loaded: ") + (why ? why : "unknown reason");
      return;
    }
    bool complete = true;
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      complete = complete && fn != nullptr;
    };
    bind(api.global_init, "curl_global_init");
    bind(api.global_cleanup, "curl_global_cleanup");
    bind(api.easy_init, "curl_easy_init");
    bind(api.easy_setopt, "curl_easy_setopt");
    bind(api.easy_getinfo, "curl_easy_getinfo");
    bind(api.easy_strerror, "curl_easy_strerror");
    bind(api.easy_cleanup, "curl_easy_cleanup");
    bind(api.multi_init, "curl_multi_init");
    bind(api.multi_add_handle, "curl_multi_add_handle");
    bind(api.multi_remove_handle, "curl_multi_remove_handle");
    bind(api.multi_perform, "curl_multi_perform");
    bind(api.multi_poll, "curl_multi_poll");
    bind(api.multi_wakeup, "curl_multi_wakeup");
    bind(api.multi_info_read, "curl_multi_info_read");
    bind(api.multi_strerror, "curl_multi_strerror");
    bind(api.multi_cleanup, "curl_multi_cleanup");
    bind(api.slist_append, "curl_slist_append");
    bind(api.slist_free_all, "curl_slist_free_all");
    bind(api.url, "curl_url");
    bind(api.url_set, "curl_url_set");
    bind(api.url_get, "curl_url_get");
    bind(api.url_cleanup, "curl_url_cleanup");
    bind(api.free, "curl_free");
    if (!complete) {
      api.error = "libcurl lacks functions the game needs";
      return;
    }
    // Found through libcurl's own dependencies; all three or none.
    TlsApi& tls = Tls();
    tls.init_crypto = reinterpret_cast<decltype(tls.init_crypto)>(dlsym(lib, "OPENSSL_init_crypto"));
    tls.cleanup = reinterpret_cast<decltype(tls.cleanup)>(dlsym(lib, "OPENSSL_cleanup"));
    tls.thread_stop = reinterpret_cast<decltype(tls.thread_stop)>(dlsym(lib, "OPENSSL_thread_stop"));
    if (tls.init_crypto == nullptr || tls.cleanup == nullptr || tls.thread_stop == nullptr) tls = TlsApi{};
    // Before libcurl starts it: the first start decides whether it keeps its
    // own exit handler (when something in the process started it before, that
    // one's choice stands, and so does its handler, which then runs late
    // enough).
    if (tls.init_crypto != nullptr) tls.init_crypto(kTlsInitNoAtexit, nullptr);
    // Once per process, before any other libcurl call (guarded by the once flag).
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      api.error = "libcurl cannot be initialised";
      return;
    }
    // Registered after the game's analytics clients were made, so it runs
    // before their destructors: requests under way are ended here, and their
    // threads, joined later, no longer hold anything of libcurl's or the TLS
    // library's.
    std::atexit([] {
      std::unique_lock<std::mutex> lock(gUseMutex);
      gClosed = true;
      for (CURLM* multi : gWaiting) api.multi_wakeup(multi);
      if (!gIdle.wait_for(lock, kExitWait, [] { return gInFlight == 0; })) return;
      api.global_cleanup();
      if (Tls().cleanup != nullptr) Tls().cleanup();
    });
    // The TLS library kept per-thread state of its start-up on this thread,
    // which is not the one it lives on afterwards: let it go now (what later
    // calls need is made again and freed when the thread ends).
    if (tls.thread_stop != nullptr) tls.thread_stop();
  });
  return api;
}

// The URL as libcurl itself reads it: the request goes out only when its
// reading agrees with the check below.
struct UrlHandle {
  const CurlApi& api;
  CURLU* url = api.url();
  explicit UrlHandle(const CurlApi& a) : api(a) {}
  ~UrlHandle() { api.url_cleanup(url); }
  UrlHandle(const UrlHandle&) = delete;
  UrlHandle& operator=(const UrlHandle&) = delete;
  std::string Part(CURLUPart part) const {
    char* text = nullptr;
    if (api.url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return {};
    std::string result(text);
    api.free(text);
    return result;
  }
};

bool CurlAllows(const CurlApi& api, const std::string& url) {
  UrlHandle parsed(api);
  if (parsed.url == nullptr || api.url_set(parsed.url, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  std::string scheme = parsed.Part(CURLUPART_SCHEME);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme == "https" || (scheme == "http" && IsLoopbackHost(parsed.Part(CURLUPART_HOST)));
}

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// Runs one prepared easy handle to its end through a multi handle of its own,
// so that the wait for the network can be cut short: `abort`'s Raise wakes
// curl_multi_poll at once. Empty when the transfer ended (its code in `rc`),
// else why it did not.
std::string RunTransfer(const CurlApi& api, CURL* curl, const AbortSignal* abort, CURLcode& rc) {
  CURLM* multi = api.multi_init();
  if (multi == nullptr) return "cannot start libcurl";
  {
    std::lock_guard<std::mutex> lock(gUseMutex);
    gWaiting.insert(multi);
  }
  std::string error;
  if (const CURLMcode added = api.multi_add_handle(multi, curl); added != CURLM_OK) {
    error = api.multi_strerror(added);
  } else {
    {
      // Gone before the multi handle is: Raise never wakes a freed handle.
      const AbortSignal::Listener listener(abort, [&api, multi] { api.multi_wakeup(multi); });
      while (true) {
        int running = 0;
        CURLMcode mc = api.multi_perform(multi, &running);
        if (mc == CURLM_OK && running == 0) {
          int left = 0;
          rc = CURLE_GOT_NOTHING;
          while (CURLMsg* msg = api.multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) rc = msg->data.result;
          }
          break;
        }
        if ((abort != nullptr && abort->Raised()) || gClosed) {
          error = "abandoned: the game is ending";
          break;
        }
        // libcurl shortens the wait to its own next timeout (connect, request).
        if (mc == CURLM_OK) mc = api.multi_poll(multi, nullptr, 0, 1000, nullptr);
        if (mc != CURLM_OK) {
          error = api.multi_strerror(mc);
          break;
        }
      }
    }
    api.multi_remove_handle(multi, curl);
  }
  {
    std::lock_guard<std::mutex> lock(gUseMutex);
    gWaiting.erase(multi);
  }
  api.multi_cleanup(multi);
  return error;
}

}  // namespace

std::shared_ptr<IHttpTransport> DefaultHttpTransport() { return std::make_shared<CurlTransport>(); }

CurlTransport::CurlTransport() = default;

HttpResult CurlTransport::Post(const HttpRequest& request) {
  HttpResult result;
  std::string why;
  if (!IsAllowedUploadUrl(request.url, &why)) {
    result.error = "refused URL: " + why;
    return result;
  }
  const CurlApi& api = Curl();
  if (!api.error.empty()) {
    result.error = api.error;
    return result;
  }
  const InFlight inFlight;
  if (!inFlight.ok) {
    result.error = "libcurl is closed: the game is ending";
    return result;
  }
  // Ends before inFlight does: a thread between requests holds nothing of
  // the TLS library's, so the exit-time cleanup may free it all.
  struct ThreadTlsRelease {
    ~ThreadTlsRelease() {
      if (Tls().thread_stop != nullptr) Tls().thread_stop();
    }
  } const releaseTls;
  if (!CurlAllows(api, request.url)) {
    result.error = "refused URL: libcurl reads it differently";
    return result;
  }
  CURL* curl = api.easy_init();
  if (curl == nullptr) {
    result.error = "cannot start libcurl";
    return result;
  }
  curl_slist* headers = nullptr;
  for (const std::string& line : request.headers) headers = api.slist_append(headers, line.c_str());

  char errorBuffer[CURL_ERROR_SIZE] = {};
  api.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  api.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // a redirect could lead to plain http
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // we run on a worker thread
  api.easy_setopt(curl, CURLOPT_POST, 1L);
  api.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
  api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
  api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  if (request.timeoutSeconds > 0) {
    api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000.0));
  }

  CURLcode rc = CURLE_OK;
  const std::string stopped = RunTransfer(api, curl, request.abort, rc);
  if (!stopped.empty()) {
    result.error = stopped;
  } else if (rc == CURLE_OK) {
    long status = 0;
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
  } else {
    result.error = errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(api.easy_strerror(rc));
  }
  api.slist_free_all(headers);
  api.easy_cleanup(curl);
  return result;
}

}  // namespace wf
