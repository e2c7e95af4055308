// The analytics transport of the web build: the browser's fetch, through
// emscripten's fetch API. The browser's main thread must never wait for the
// network, so requests only go out through PostAsync; the answer comes back on
// the main thread from the browser's event loop. The browser verifies
// certificates; the server must allow the game's origin (CORS) for the POST
// and its headers.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/analytics/HttpTransport.h"

namespace wf {
namespace {

// One request on its way: what the browser reads from, and who hears back.
struct Pending {
  std::string url;
  std::string body;
  std::vector<std::string> headerText;   // names and values, in pairs
  std::vector<const char*> headerArray;  // pointers into headerText, null-terminated
  std::function<void(const HttpResult&)> done;
};

void Finish(emscripten_fetch_t* fetch, bool ok) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
  HttpResult result;
  result.status = fetch->status;
  if (!ok && result.status == 0) result.error = "no answer from " + pending->url + " (network, CORS or timeout)";
  emscripten_fetch_close(fetch);
  pending->done(result);
}

class FetchTransport final : public IHttpTransport {
public:
  HttpResult Post(const HttpRequest&) override {
    HttpResult result;
    result.error = "the browser's main thread cannot wait for a request: use PostAsync";
    return result;
  }

  void PostAsync(const HttpRequest& request, std::function<void(const HttpResult&)> done) override {
    std::string why;
    if (!IsAllowedUploadUrl(request.url, &why)) {
      HttpResult refused;
      refused.error = "refused URL: " + why;
      done(refused);
      return;
    }
    auto pending = std::make_unique<Pending>();
    pending->url = request.url;
    pending->body = request.body;
    pending->done = std::move(done);
    for (const std::string& line : request.headers) {
      size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      size_t value = line.find_first_not_of(' ', colon + 1);
      pending->headerText.push_back(line.substr(0, colon));
      pending->headerText.push_back(value == std::string::npos ? "" : line.substr(value));
    }
    for (const std::string& text : pending->headerText) pending->headerArray.push_back(text.c_str());
    pending->headerArray.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = pending->headerArray.data();
    attr.requestData = pending->body.data();
    attr.requestDataSize = pending->body.size();
    attr.timeoutMSecs = request.timeoutSeconds > 0 ? static_cast<unsigned long>(request.timeoutSeconds * 1000) : 0;
    attr.onsuccess = [](emscripten_fetch_t* fetch) { Finish(fetch, true); };
    attr.onerror = [](emscripten_fetch_t* fetch) { Finish(fetch, false); };
    attr.userData = pending.get();
    const std::string url = pending->url;
    // The request owns its state from here; Finish frees it.
    Pending* raw = pending.release();
    if (emscripten_fetch(&attr, url.c_str()) == nullptr) {
      std::unique_ptr<Pending> failed(raw);
      HttpResult result;
      result.error = "the browser refused to start the request to " + url;
      failed->done(result);
    }
  }
};

}  // namespace

std::shared_ptr<IHttpTransport> DefaultHttpTransport() { return std::make_shared<FetchTransport>(); }

}  // namespace wf
