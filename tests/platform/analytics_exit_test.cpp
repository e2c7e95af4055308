// The game's end while its https uploads fail in the TLS handshake or hang in
// it, run as the real program (in ./test a sanitized build, leaks checked at
// exit): the failure is logged, the events stay for the next start, and the
// exit is clean — libcurl and the TLS library are let go without a crash in
// a request still under way and without a leak report.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/Outbox.h"
#include "platform/store/Store.h"
#include "tests/platform/GameBinary.h"

namespace wf {
namespace {

// A TCP server on 127.0.0.1 that an https URL reaches, and that no TLS
// handshake can succeed with.
class BrokenTlsServer {
public:
  enum class Mode {
    Garbage,      // reads the client's hello, answers with bytes that are not TLS, closes
    CloseAtOnce,  // closes every connection as soon as it is taken
    Silent,       // takes the connection and the hello, never answers
  };

  explicit BrokenTlsServer(Mode mode) : mode_(mode) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(listen(listener_, 16), 0);
    EXPECT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size), 0);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~BrokenTlsServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
    for (int c : held_) close(c);
  }

  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  int connections() const { return connections_; }

private:
  void Serve() {
    while (true) {
      const int c = accept(listener_, nullptr, nullptr);
      if (c < 0) return;
      ++connections_;
      if (mode_ == Mode::CloseAtOnce) {
        close(c);
        continue;
      }
      char hello[4096];
      (void)!recv(c, hello, sizeof hello, 0);
      if (mode_ == Mode::Silent) {
        held_.push_back(c);
        continue;
      }
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nnot a handshake";
      (void)!send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(c);
    }
  }

  const Mode mode_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::vector<int> held_;  // Silent: open until the server ends
  std::thread thread_;
};

TEST(AnalyticsExit, AFailedOrHangingHandshakeIsLoggedKeepsTheEventsAndEndsClean) {
  struct Case {
    const char* name;
    BrokenTlsServer::Mode mode;
    // What the log must say of the failure (Silent: nothing fails before the
    // quit abandons the request).
    const char* logged;
  } cases[] = {
      {"garbage", BrokenTlsServer::Mode::Garbage, "upload failed ("},
      {"closed at once", BrokenTlsServer::Mode::CloseAtOnce, "upload failed ("},
      {"no answer", BrokenTlsServer::Mode::Silent, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = test::OwnTempDir();
    const std::string store = dir + "/store.sqlite";
    const std::string log = dir + "/log.txt";
    {
      KeyValueStore kv(store);
      kv.SetString("settings.analytics", "yes");  // the player agreed
    }
    BrokenTlsServer server(c.mode);
    // A level, so that both clients have events; the quit flushes them.
    const std::string cmd = "WF_ANALYTICS_EVENTS_URL='" + server.Url("/batch") + "' WF_ANALYTICS_PROGRESSION_URL='" +
                            server.Url("/progression") + "' '" WF_GAME_BINARY "' --headless --frames 30 --store '" +
                            store + "' --scene Scenes/Levels/Intro/1 > '" + log + "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string text = test::Slurp(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_EQ(text.find("Sanitizer"), std::string::npos) << text;
    EXPECT_GT(server.connections(), 0) << "the uploads reached the server";
    if (c.logged != nullptr) {
      EXPECT_NE(text.find(std::string("EventAnalytics: ") + c.logged), std::string::npos) << text;
      EXPECT_NE(text.find(std::string("ProgressionAnalytics: ") + c.logged), std::string::npos) << text;
    }
    EXPECT_GT(Outbox(store, "analytics_events", 10'000).Count(), 0u) << "events kept for the next start";
    EXPECT_GT(Outbox(store, "analytics_progression", 10'000).Count(), 0u);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

}  // namespace
}  // namespace wf
