// An HTTP server on 127.0.0.1 for the analytics tests: it records every
// request and answers as the test says.
#pragma once
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace wf::test {

using nlohmann::json;

// Longest wait for something the test expects to happen; reaching it means a
// hang or a lost event, never a slow machine.
constexpr auto kPatience = std::chrono::seconds(10);

// An HTTP server on 127.0.0.1 that records every request. `answer` decides
// the status of each request from its parsed body (200 by default); Hold()
// makes requests wait until Release().
class LoopbackServer {
public:
  explicit LoopbackServer(int port = 0) {
    server_.Post(".*",
                 [this](const httplib::Request& request, httplib::Response& response) { Handle(request, response); });
    port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    EXPECT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    Release();
    server_.stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string Url(const std::string& path = "/batch") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  void Answer(std::function<int(const json& body)> answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = std::move(answer);
  }
  void Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_ = false;
    }
    changed_.notify_all();
  }
  // True while some request is parked by Hold().
  bool Holding() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_ > 0;
  }
  bool HeldTooLong() {
    std::lock_guard<std::mutex> lock(mutex_);
    return heldTooLong_;
  }
  // Waits until a request is parked by Hold().
  bool WaitUntilHolding() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return waiting_ > 0; });
  }
  // Waits until `count` events were accepted (answered 2xx).
  bool WaitForEvents(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return accepted_.size() >= count; });
  }

  // Every accepted event, in arrival order.
  std::vector<json> Accepted() {
    std::lock_guard<std::mutex> lock(mutex_);
    return accepted_;
  }
  std::vector<std::string> AcceptedNames() {
    std::vector<std::string> names;
    for (const json& e : Accepted()) names.push_back(e.value("event_type", e.value("status", std::string())));
    return names;
  }
  // Bodies and headers of every request, answered or not.
  std::vector<json> Bodies() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bodies_;
  }
  std::vector<httplib::Headers> Headers() {
    std::lock_guard<std::mutex> lock(mutex_);
    return headers_;
  }

private:
  void Handle(const httplib::Request& request, httplib::Response& response) {
    const json body = json::parse(request.body, nullptr, false);
    std::unique_lock<std::mutex> lock(mutex_);
    bodies_.push_back(body);
    headers_.push_back(request.headers);
    if (held_) {
      ++waiting_;
      changed_.notify_all();
      heldTooLong_ = !changed_.wait_for(lock, kPatience, [&] { return !held_; });
      --waiting_;
    }
    const int status = answer_ ? answer_(body) : 200;
    response.status = status;
    if (status >= 200 && status < 300 && body.contains("events")) {
      for (const json& e : body["events"]) accepted_.push_back(e);
    }
    changed_.notify_all();
  }

  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<int(const json&)> answer_;
  bool held_ = false;
  int waiting_ = 0;
  bool heldTooLong_ = false;
  std::vector<json> bodies_;
  std::vector<httplib::Headers> headers_;
  std::vector<json> accepted_;
};

}  // namespace wf::test
