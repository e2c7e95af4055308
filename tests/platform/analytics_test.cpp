// The analytics clients against a real loopback HTTP server, through the real
// libcurl transport: order, typed properties, the key, outages, the outbox
// across restarts, its bound, refused payloads and the settings.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/AnalyticsSettings.h"
#include "platform/analytics/EventAnalytics.h"
#include "platform/analytics/HttpTransport.h"
#include "platform/analytics/Outbox.h"
#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "tests/platform/LoopbackServer.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Has the shape a key must have, 32 lower-case hex digits, since the settings tests load it
// through WF_ANALYTICS_API_KEY and expect it back. It differs from the default and from the key in
// the test files, so a comparison tells which source won.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

using test::kPatience;
using test::LoopbackServer;

// A port on which nothing listens (a server there was just stopped).
int DeadPort() {
  // The return value is read before the probe is destroyed, and its destructor stops the server
  // and joins the thread. The port is therefore already closed when the caller gets the number.
  // Tests later start a LoopbackServer on the same number to end an outage.
  LoopbackServer probe;
  return probe.port();
}

// Binary mode keeps the bytes as they are on disk, so a comparison also notices a changed line
// ending. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test its own folder, store path and log capture. Tests often open a second Outbox on
// StorePath() while the client lives, to count what is really on disk instead of asking the
// client.
class AnalyticsTest : public ::testing::Test {
protected:
  // The transport opens libcurl on its first request, which takes a moment; done
  // once here, so that no test's first upload is late to a port it times.
  static void SetUpTestSuite() {
    // The port is closed, so the request ends in a failed connection. Its result is ignored
    // because opening the library is the sole purpose.
    HttpRequest warm;
    warm.url = "http://127.0.0.1:" + std::to_string(DeadPort()) + "/warm";
    CurlTransport().Post(warm);
  }
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The random number separates two runs of the same test that go on at the same time; the test
    // name alone would give both the same folder and store.
    dir_ = fs::temp_directory_path() / ("wf_analytics_" + name + "_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    Debug::SetEcho(false);
  }
  void TearDown() override {
    // The consent is set by a free function and not on a client, so it outlives the test that
    // changed it. Without this reset, a test that ended on Declined would leave the next one in
    // the same process unable to send.
    SetAnalyticsConsent(AnalyticsConsent::Granted);
    Debug::SetEcho(true);
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // turn a passed test into a failed one.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string StorePath() const { return (dir_ / "store.sqlite").string(); }

  // Delivery tuned for tests: no batching wait, retries within milliseconds.
  UploadOptions Fast() const {
    // Tests override single fields where the timing is the subject: a flush of 0.05 s to see it
    // give up, or a batch delay of 1000 s so that nothing leaves before the flush. The 10 s bounds
    // are as long as kPatience, so a slow machine does not reach them.
    UploadOptions o;
    o.storePath = StorePath();
    o.batchDelaySeconds = 0;
    o.retryFirstSeconds = 0.005;
    o.retryMaxSeconds = 0.02;
    o.flushSeconds = 10;
    o.requestTimeoutSeconds = 10;
    return o;
  }

  // The address is set before Init, so the client's first request already goes to the test's
  // server. Tests that need TrackSessionEvents, SetLogging or an event ahead of Init build the
  // client by hand.
  std::unique_ptr<EventAnalytics> Client(const std::string& url, UploadOptions options) {
    auto client = std::make_unique<EventAnalytics>(std::move(options));
    client->SetServerUrl(url);
    client->Init(kKey);
    return client;
  }

  fs::path dir_;
  LogCapture log_;
};

TEST_F(AnalyticsTest, EventsArriveInOrderWithTypedPropertiesAndTheKey) {
  LoopbackServer server;
  auto client = std::make_unique<EventAnalytics>(Fast());
  client->LogEvent("before-init");  // a programmer's slip: dropped, reported, no crash
  EXPECT_TRUE(log_.Contains("\"before-init\" logged before Init", LogKind::Warning));
  client->SetServerUrl(server.Url());
  client->SetLogging(true);
  client->Init(kKey);

  client->LogEvent("session-start");
  client->LogEvent("scene-end", {{"scene", "Assets/Scenes/Levels/Intro/1.json"},
                                 {"passed", true},
                                 {"stars", 2},
                                 {"duration", 12.5},
                                 {"end-reason", std::string("NextLevel")}});
  // The property name "succsess" is sent and checked exactly as spelled here; names must pass
  // through unchanged.
  client->LogEvent("level-unlock", {{"succsess", false}, {"name", "Intro/4"}, {"stars-disadvantage", 0}});
  // A true result means the flush delivered what was waiting, so the server's lists can be read
  // below without a further wait.
  ASSERT_TRUE(client->UploadEvents());

  ASSERT_EQ(server.AcceptedNames(), (std::vector<std::string>{"session-start", "scene-end", "level-unlock"}));
  const std::vector<json> events = server.Accepted();
  EXPECT_EQ(events[0]["event_properties"], json::object());
  const json& end = events[1]["event_properties"];
  // This comparison treats the integer 2 and the float 2.0 as equal, because the JSON library
  // compares numbers by value. The type checks that follow are what catch a count sent as a float
  // or a duration sent as an integer.
  EXPECT_EQ(end, (json{{"scene", "Assets/Scenes/Levels/Intro/1.json"},
                       {"passed", true},
                       {"stars", 2},
                       {"duration", 12.5},
                       {"end-reason", "NextLevel"}}));
  EXPECT_TRUE(end["scene"].is_string());
  EXPECT_TRUE(end["passed"].is_boolean());
  EXPECT_TRUE(end["stars"].is_number_integer());
  EXPECT_TRUE(end["duration"].is_number_float());
  EXPECT_TRUE(events[2]["event_properties"]["succsess"].is_boolean());
  EXPECT_TRUE(events[2]["event_properties"]["stars-disadvantage"].is_number_integer());

  // This client carries the key in the body of each request, while the progression client sends it
  // in the X-Api-Key header.
  for (const json& body : server.Bodies()) EXPECT_EQ(body["api_key"], kKey);
  EXPECT_EQ(server.Headers()[0].find("Content-Type")->second, "application/json");
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i]["device_id"], client->deviceId());
    EXPECT_EQ(events[i]["session_id"], client->sessionId());
    // The insert id is the device id, a dash and the event id, so event 7 of device D gives "D-7".
    // It can be rebuilt from the event alone, which makes a repeated upload of the same event
    // recognizable.
    EXPECT_EQ(events[i]["insert_id"], client->deviceId() + "-" + std::to_string(events[i]["event_id"].get<int64_t>()));
    // Ids must rise strictly but may leave gaps, so the test does not demand consecutive numbers.
    if (i > 0) {
      EXPECT_GT(events[i]["event_id"], events[i - 1]["event_id"]);
    }
    // The session id is on the same scale as the event times, so it serves as the lower bound for
    // them.
    EXPECT_GE(events[i]["time"], client->sessionId());
  }
  EXPECT_EQ(client->deviceId().size(), 32u);
  EXPECT_TRUE(IsWellFormedApiKey(client->deviceId()));  // 32 lower-case hex, like a key

  // Client logging names what was sent, and never shows the key.
  client->Pump();
  EXPECT_TRUE(log_.Contains("\"scene-end\"", LogKind::Info));
  // Confirmed events leave the outbox. The count is taken from the file through a second Outbox
  // while the client is still open.
  EXPECT_EQ(Outbox(StorePath(), "analytics_events", 10).Count(), 0u);
}

TEST_F(AnalyticsTest, NoEventIsLostThroughAnOutage) {
  // Runs the same three events through each kind of outage. The 302 case requires a redirect to
  // count as a failure that is retried, not as a delivery.
  struct Case {
    const char* name;
    int failingStatus;  // 0: nothing listens until the outage ends
  } cases[] = {{"server down", 0}, {"HTTP 500", 500}, {"HTTP 503", 503}, {"HTTP 429", 429}, {"HTTP 302", 302}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a store file, so events of the previous case cannot appear in this
    // one's list.
    fs::remove(StorePath());
    const int port = DeadPort();
    std::unique_ptr<LoopbackServer> server;
    // Atomic because the server's thread reads it while answering and the test thread clears it to
    // end the outage.
    std::atomic<bool> failing{true};
    if (c.failingStatus != 0) {
      server = std::make_unique<LoopbackServer>(port);
      server->Answer([&](const json&) { return failing ? c.failingStatus : 200; });
    }
    auto client = Client("http://127.0.0.1:" + std::to_string(port) + "/batch", Fast());
    client->LogEvent("e1");
    client->LogEvent("e2", {{"n", 2}});
    EXPECT_FALSE(client->UploadEvents());  // the outage: nothing confirmed, nothing dropped
    client->LogEvent("e3");
    failing = false;
    if (!server) server = std::make_unique<LoopbackServer>(port);
    // The flush can still meet a failed attempt and return false. In that case the background
    // retries, 5 to 20 ms apart, have up to kPatience to bring the three events.
    EXPECT_TRUE(client->UploadEvents() || server->WaitForEvents(3));
    // Stops the test here if events are missing, because the checks below index into the accepted
    // list.
    ASSERT_TRUE(server->WaitForEvents(3));
    // The server lists events only after a 2xx answer, so the failed attempts add nothing. An
    // exact match therefore proves the order and also that no event was accepted twice.
    EXPECT_EQ(server->AcceptedNames(), (std::vector<std::string>{"e1", "e2", "e3"}));
    EXPECT_EQ(server->Accepted()[1]["event_properties"]["n"], 2);
    client->Pump();
    EXPECT_TRUE(log_.Contains("upload failed", LogKind::Warning));
    // Makes the next case produce its own warning instead of passing on this one's.
    log_.Clear();
  }
}

TEST_F(AnalyticsTest, LoggingNeverWaitsForTheNetwork) {
  LoopbackServer server;
  server.Hold();
  UploadOptions options = Fast();
  // Short enough for UploadEvents to give up after about 50 ms, long before the server would let
  // the held request go by itself after 10 s.
  options.flushSeconds = 0.05;
  auto client = Client(server.Url(), options);
  client->LogEvent("first");
  client->uploader()->Store();  // as the next frame's Pump does
  ASSERT_TRUE(server.WaitUntilHolding());

  // The worker is stuck in a request; the game thread still logs and returns.
  for (int i = 0; i < 20; ++i) client->LogEvent("more", {{"i", i}});
  EXPECT_FALSE(client->UploadEvents());  // bounded: gives up while the server holds
  // A parked request is counted until Release() or until kPatience runs out. Had one of the calls
  // above waited for it, those 10 s would have passed and the count would be back at zero.
  EXPECT_TRUE(server.Holding()) << "a call above waited for the held request";

  server.Release();
  // One "first" and twenty "more" make 21.
  ASSERT_TRUE(server.WaitForEvents(21));
  // Confirms that Release() ended the hold and not its timeout, without which the check on
  // Holding() would prove little.
  EXPECT_FALSE(server.HeldTooLong());
  const std::vector<json> events = server.Accepted();
  EXPECT_EQ(events[0]["event_type"], "first");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(events[static_cast<size_t>(1 + i)]["event_properties"]["i"], i);
}

// Plays two runs of the game on one store file: the first never reaches a server, the second
// delivers what both logged. The player's progress sits in the same file and is wiped in between.
TEST_F(AnalyticsTest, OutboxSurvivesRestartAndProgressWipe) {
  const int port = DeadPort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/batch";
  int64_t firstSession = 0;
  std::string device;
  {
    KeyValueStore store(StorePath());
    store.SetString("progress.levels.passed", "Intro/1");
    auto client = std::make_unique<EventAnalytics>(Fast());
    client->SetServerUrl(url);
    // Set before Init, so that Init opens the session with "client-session-start". The matching
    // "client-session-end" is logged when the client is destroyed, which is why it must also
    // survive the restart.
    client->TrackSessionEvents(true);
    client->Init(kKey);
    client->LogEvent("scene-start", {{"scene", "Main"}});
    client->LogEvent("session-end", {{"scene", "Main"}});
    EXPECT_FALSE(client->UploadEvents());
    firstSession = client->sessionId();
    device = client->deviceId();
    client.reset();  // the game quits before anything was delivered

    // The outbox shares the store's file without disturbing it; a wipe of the
    // progress keeps the waiting events.
    EXPECT_EQ(store.GetString("progress.levels.passed"), "Intro/1");
    // Clears the keys of the store while the events stay. That they stayed is proven further down,
    // when the second run delivers them.
    store.DeleteAll();
    EXPECT_TRUE(store.Keys().empty());
  }
  KeyValueStore reopened(StorePath());
  EXPECT_TRUE(reopened.IsOpen()) << reopened.Error();

  LoopbackServer server(port);
  auto client = std::make_unique<EventAnalytics>(Fast());
  client->SetServerUrl(url);
  client->TrackSessionEvents(true);
  client->Init(kKey);
  ASSERT_TRUE(client->UploadEvents());
  // The first four names belong to the first run, in the order they were logged; the fifth is the
  // start of the second run, logged by its Init.
  ASSERT_EQ(server.AcceptedNames(), (std::vector<std::string>{"client-session-start", "scene-start", "session-end",
                                                              "client-session-end", "client-session-start"}));
  const std::vector<json> events = server.Accepted();
  // An event keeps the session of the run that logged it, even when a later run sends it. The
  // device id is the same for both runs and outlives the wipe.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(events[i]["session_id"], firstSession);
  EXPECT_EQ(events[4]["session_id"], client->sessionId());
  EXPECT_EQ(client->deviceId(), device);
  for (const json& e : events) EXPECT_EQ(e["device_id"], device);
}

TEST_F(AnalyticsTest, DestroyingTheClientAbandonsARequestInFlight) {
  LoopbackServer server;
  server.Hold();
  auto client = Client(server.Url(), Fast());
  client->LogEvent("in-flight");
  client->uploader()->Store();
  ASSERT_TRUE(server.WaitUntilHolding());
  client.reset();  // must return although the server never answers
  // The request got no answer before the client ended, so nothing confirmed the event and its row
  // must still be there for the next start.
  EXPECT_EQ(Outbox(StorePath(), "analytics_events", 10).Count(), 1u);
}

TEST_F(AnalyticsTest, FullOutboxDropsTheOldestWithOneWarning) {
  const int port = DeadPort();
  UploadOptions options = Fast();
  // Eight events into five places push out the three oldest, e0 to e2, and leave e3 to e7.
  options.capacity = 5;
  // No attempt before the flush: a batch taken while the pushes go on could
  // carry an event the next push drops, and reach the server started below.
  options.batchDelaySeconds = 1000;
  auto client = Client("http://127.0.0.1:" + std::to_string(port) + "/batch", options);
  for (int i = 0; i < 8; ++i) client->LogEvent("e" + std::to_string(i));
  client->uploader()->Store();
  EXPECT_EQ(Outbox(StorePath(), "analytics_events", 5).Count(), 5u);
  size_t warnings = 0;
  // Adds one for each entry that mentions the full outbox. Three events are dropped but a single
  // warning is expected, so a long outage does not flood the log.
  for (const LogEntry& e : log_.entries()) warnings += e.message.find("outbox full") != std::string::npos;
  EXPECT_EQ(warnings, 1u);

  LoopbackServer server(port);
  ASSERT_TRUE(client->UploadEvents() || server.WaitForEvents(5));
  EXPECT_EQ(server.AcceptedNames(), (std::vector<std::string>{"e3", "e4", "e5", "e6", "e7"}));
}

// Two Pump calls must pass before an event is on disk: the first marks the end of the frame that
// logged it, the second writes it. Destroying the client writes whatever still waits. The port
// stays closed while rows are counted, so no delivery can lower the numbers.
TEST_F(AnalyticsTest, WhatAFrameLogsIsStoredAtTheNextFrameAndAtTheEnd) {
  const int port = DeadPort();
  auto client = Client("http://127.0.0.1:" + std::to_string(port) + "/batch", Fast());
  // Opens the file anew on each call and so counts what is stored, not what the client holds in
  // memory.
  auto stored = [&] { return Outbox(StorePath(), "analytics_events", 10).Count(); };
  client->LogEvent("a");
  client->LogEvent("b");
  EXPECT_EQ(stored(), 0u) << "the frame that logs does not wait for the disk";
  client->Pump();  // this frame's Pump: a and b wait for the next
  EXPECT_EQ(stored(), 0u);
  client->LogEvent("c");
  client->Pump();  // the next frame: a and b, in one transaction
  EXPECT_EQ(stored(), 2u);
  client->LogEvent("d");
  client.reset();  // the quit keeps c and d too
  EXPECT_EQ(stored(), 4u);

  LoopbackServer server(port);
  // This client logs nothing itself; the four events it sends all come from the file.
  client = Client(server.Url(), Fast());
  ASSERT_TRUE(client->UploadEvents());
  EXPECT_EQ(server.AcceptedNames(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(AnalyticsTest, RefusedPayloadDropsOnlyTheRefusedEvent) {
  for (int status : {400, 413}) {
    SCOPED_TRACE(status);
    fs::remove(StorePath());
    LoopbackServer server;
    // Refuses the whole batch as soon as it contains "bad", without saying which event is at
    // fault. The client has to find it with smaller requests, and the five others must still
    // arrive once each and in order.
    server.Answer([&](const json& body) {
      for (const json& e : body["events"]) {
        if (e["event_type"] == "bad") return status;
      }
      return 200;
    });
    UploadOptions options = Fast();
    options.batchDelaySeconds = 1000;  // all six travel in one batch at the flush
    auto client = Client(server.Url(), options);
    for (const char* name : {"a", "b", "bad", "c", "d", "e"}) client->LogEvent(name);
    ASSERT_TRUE(client->UploadEvents());
    EXPECT_EQ(server.AcceptedNames(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(log_.Contains("refused event \"bad\"", LogKind::Warning));
    // The first request must have held several events. Otherwise the refusal would have met a lone
    // event and the narrowing down would not have been tested.
    EXPECT_GT(server.Bodies().front()["events"].size(), 1u);
  }
}

TEST_F(AnalyticsTest, DamagedStoredEventIsDroppedAndNamed) {
  LoopbackServer server;
  {
    // Writes the row past the client, which would not produce such text itself. The scope closes
    // this Outbox before the client opens the file.
    Outbox outbox(StorePath(), "analytics_events", 10);
    ASSERT_TRUE(outbox.Push("broken", "{not json"));
  }
  auto client = Client(server.Url(), Fast());
  client->LogEvent("fine");
  // True although one row was never delivered: the damaged row is dropped and does not block the
  // event behind it.
  ASSERT_TRUE(client->UploadEvents());
  EXPECT_EQ(server.AcceptedNames(), (std::vector<std::string>{"fine"}));
  client->Pump();
  EXPECT_TRUE(log_.Contains(StorePath() + ": analytics_events row 1 (\"broken\"): damaged", LogKind::Warning));
}

TEST_F(AnalyticsTest, UnusableStoreFileFallsBackToMemoryAndIsLeftAlone) {
  LoopbackServer server;
  const fs::path foreign = dir_ / "notes.txt";
  { std::ofstream(foreign) << "not a database"; }
  UploadOptions options = Fast();
  options.storePath = foreign.string();
  auto client = Client(server.Url(), options);
  // The error is already there after Init, before an event is logged, and it names the file.
  EXPECT_TRUE(log_.Contains(foreign.string(), LogKind::Error));
  client->LogEvent("still-sent");
  ASSERT_TRUE(client->UploadEvents());
  EXPECT_EQ(server.AcceptedNames(), (std::vector<std::string>{"still-sent"}));
  // Falling back to memory must not repair, replace or extend a file that is not a store.
  EXPECT_EQ(ReadBytes(foreign), "not a database");
}

TEST_F(AnalyticsTest, TheKeyIsNeverLoggedNorStoredWithEvents) {
  LoopbackServer server;
  // The first request gets 500 and the later ones 200, so the log also holds the messages of a
  // failed upload. The server calls this function under its mutex, so the counter needs no lock of
  // its own.
  server.Answer([n = 0](const json&) mutable { return n++ == 0 ? 500 : 200; });
  { std::ofstream(dir_ / "analytics.json") << R"({"apiKey": "NOT-A-KEY-but-secret-text"})"; }
  const AnalyticsSettings settings = LoadAnalyticsSettings(dir_.string(), [](const std::string& name) {
    return name == "WF_ANALYTICS_API_KEY" ? std::optional<std::string>(kKey) : std::nullopt;
  });
  ASSERT_EQ(settings.apiKey, kKey);

  auto client = std::make_unique<EventAnalytics>(Fast());
  client->SetServerUrl(server.Url());
  client->SetLogging(true);
  client->TrackSessionEvents(true);
  client->Init(settings.apiKey);
  client->LogEvent("scene-start", {{"scene", "Main"}});
  // The result is left unchecked because the first answer is a failure. The wait below decides,
  // for "client-session-start" and "scene-start".
  client->UploadEvents();
  ASSERT_TRUE(server.WaitForEvents(2));  // after one answer of 500
  {
    // A second client on the same store file, so the search through the file's bytes covers the
    // events of both.
    AnalyticsSettings progressionSettings = settings;
    progressionSettings.progressionUrl = server.Url("/progression");
    ProgressionAnalytics progression(Fast(), progressionSettings);
    progression.Initialize();
    progression.AddProgressionEvent(ProgressionStatus::Start, "Intro", "1");
    ASSERT_TRUE(progression.UploadEvents());
  }
  // Ends the client before the log and the file are searched, so what it writes while quitting is
  // searched too.
  client.reset();

  // With an empty log the loop below would pass without checking anything.
  ASSERT_FALSE(log_.entries().empty());
  EXPECT_TRUE(log_.Contains("apiKey", LogKind::Error));
  for (const LogEntry& e : log_.entries()) {
    EXPECT_EQ(e.message.find(kKey), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find("secret-text"), std::string::npos) << e.message;
  }
  EXPECT_EQ(ReadBytes(StorePath()).find(kKey), std::string::npos);
}

TEST_F(AnalyticsTest, ProgressionEventsGoToTheirOwnServerWithTheirScore) {
  LoopbackServer events;
  LoopbackServer progression;
  AnalyticsSettings settings;
  settings.eventsUrl = events.Url();
  settings.progressionUrl = progression.Url("/progression");
  settings.apiKey = kKey;
  ProgressionAnalytics client(Fast(), settings);
  client.AddProgressionEvent(ProgressionStatus::Start, "Intro", "0");  // before Initialize: dropped
  client.Initialize();
  client.AddProgressionEvent(ProgressionStatus::Start, "Intro", "1");
  // A score is sent when one is given, even 0 as in the next call. Without one the field is
  // absent, so "no score" and "score 0" stay distinct on the server.
  client.AddProgressionEvent(ProgressionStatus::Complete, "Intro", "1", 2);
  client.AddProgressionEvent(ProgressionStatus::Fail, "Enemies", "3", 0);
  ASSERT_TRUE(client.UploadEvents());

  const std::vector<json> got = progression.Accepted();
  ASSERT_EQ(got.size(), 3u);
  const struct {
    const char* status;
    const char* level1;
    const char* level2;
    int score;  // -1: none
  } expected[] = {{"Start", "Intro", "1", -1}, {"Complete", "Intro", "1", 2}, {"Fail", "Enemies", "3", 0}};
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i]["status"], expected[i].status);
    EXPECT_EQ(got[i]["level1"], expected[i].level1);
    EXPECT_EQ(got[i]["level2"], expected[i].level2);
    if (expected[i].score < 0) {
      EXPECT_FALSE(got[i].contains("score"));
    } else {
      EXPECT_EQ(got[i]["score"], expected[i].score);
      EXPECT_TRUE(got[i]["score"].is_number_integer());
    }
  }
  EXPECT_EQ(progression.Headers()[0].find("X-Api-Key")->second, kKey);
  EXPECT_TRUE(events.Bodies().empty());
}

TEST_F(AnalyticsTest, QuittingWhileBothServersHangTakesOneFlushBoundNotTwo) {
  LoopbackServer events;
  LoopbackServer progression;
  events.Hold();
  progression.Hold();
  UploadOptions o = Fast();
  o.flushSeconds = 2;
  auto eventsClient = Client(events.Url(), o);
  AnalyticsSettings settings;
  settings.eventsUrl = events.Url();
  settings.progressionUrl = progression.Url("/progression");
  settings.apiKey = kKey;
  auto progressionClient = std::make_unique<ProgressionAnalytics>(o, settings);
  progressionClient->Initialize();
  eventsClient->LogEvent("session-end");
  progressionClient->AddProgressionEvent(ProgressionStatus::Start, "Intro", "1");
  // Store() puts both workers into a request, and the waits below make sure both are stuck there
  // before the clock starts.
  eventsClient->uploader()->Store();
  progressionClient->uploader()->Store();
  ASSERT_TRUE(events.WaitUntilHolding());
  ASSERT_TRUE(progression.WaitUntilHolding());

  // The quit: both flush side by side within the one bound, then both end.
  const auto began = std::chrono::steady_clock::now();
  EXPECT_FALSE(EventUploader::FlushAll({eventsClient->uploader(), progressionClient->uploader()}, 2.0));
  eventsClient.reset();
  progressionClient.reset();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // The shared bound is 2 s and two bounds in a row would take 4 s. A limit of 3.5 s leaves 1.5 s
  // for a slow machine and still catches a flush done one after the other.
  EXPECT_LT(seconds, 3.5) << "one after the other, the two flushes alone took 4 s";
  EXPECT_EQ(Outbox(StorePath(), "analytics_events", 10).Count(), 1u) << "nothing is lost";
  EXPECT_EQ(Outbox(StorePath(), "analytics_progression", 10).Count(), 1u);
}

TEST_F(AnalyticsTest, SettingsComeFromDefaultsFileThenEnvironment) {
  struct Case {
    const char* name;
    const char* file;  // null: no file
    std::map<std::string, std::string> env;
    AnalyticsSettings expected;
    const char* logged;  // text some error or warning must contain; null: nothing reported
  };
  // Taken from a default-constructed object, so the expected values follow the defaults if an
  // address changes. The key is pinned separately at the end of the test.
  const AnalyticsSettings defaults;
  const std::string fileKey = "fedcba9876543210fedcba9876543210";
  const Case cases[] = {
      {"defaults", nullptr, {}, defaults, nullptr},
      {"file",
       R"({"eventsUrl": "https://a.example/e", "progressionUrl": "https://a.example/p", "apiKey": "fedcba9876543210fedcba9876543210"})",
       {},
       {"https://a.example/e", "https://a.example/p", fileKey},
       nullptr},
      {"environment wins",
       R"({"eventsUrl": "https://a.example/e", "apiKey": "fedcba9876543210fedcba9876543210"})",
       {{"WF_ANALYTICS_EVENTS_URL", "http://localhost:9/e"}, {"WF_ANALYTICS_API_KEY", kKey}},
       {"http://localhost:9/e", defaults.progressionUrl, kKey},
       nullptr},
      {"empty variable is unset",
       R"({"eventsUrl": "https://a.example/e"})",
       {{"WF_ANALYTICS_EVENTS_URL", ""}},
       {"https://a.example/e", defaults.progressionUrl, defaults.apiKey},
       nullptr},
      {"bad variable keeps the file's value",
       R"({"eventsUrl": "https://a.example/e"})",
       {{"WF_ANALYTICS_EVENTS_URL", "http://a.example/e"}},
       {"https://a.example/e", defaults.progressionUrl, defaults.apiKey},
       "WF_ANALYTICS_EVENTS_URL"},
      {"not JSON", "{\"eventsUrl\": ", {}, defaults, "analytics.json: not valid JSON"},
      {"not an object", "[1, 2]", {}, defaults, "analytics.json: expected a JSON object"},
      {"wrong type",
       R"({"eventsUrl": 5, "progressionUrl": "https://a.example/p"})",
       {},
       {defaults.eventsUrl, "https://a.example/p", defaults.apiKey},
       "analytics.json: field \"eventsUrl\": expected text"},
      {"plain http elsewhere",
       R"({"progressionUrl": "http://a.example/p"})",
       {},
       defaults,
       "field \"progressionUrl\": \"http://a.example/p\": plain http"},
      {"bad key",
       R"({"apiKey": "7C1E90AF42D6B83E5F0A19C4D72BE603"})",
       {},
       defaults,
       "field \"apiKey\": not 32 lower-case"},
      {"unknown field", R"({"eventsURL": "https://a.example/e"})", {}, defaults, "field \"eventsURL\": unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    fs::remove(dir_ / "analytics.json");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the loader reads it.
    if (c.file != nullptr) std::ofstream(dir_ / "analytics.json") << c.file;
    // The environment is passed in as a function, so the cases neither depend on the variables of
    // the machine nor change them. A missing name gives nullopt while a variable set to "" gives
    // an empty text; the loader must treat both as unset.
    const AnalyticsSettings got = LoadAnalyticsSettings(dir_.string(), [&](const std::string& name) {
      auto it = c.env.find(name);
      return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    EXPECT_EQ(got.eventsUrl, c.expected.eventsUrl);
    EXPECT_EQ(got.progressionUrl, c.expected.progressionUrl);
    EXPECT_EQ(got.apiKey, c.expected.apiKey);
    if (c.logged == nullptr) {
      // The message is built only when the check fails, that is when there is at least one entry
      // for front() to return.
      EXPECT_TRUE(log_.entries().empty()) << log_.entries().front().message;
    } else {
      EXPECT_TRUE(log_.Contains(c.logged)) << (log_.entries().empty() ? "nothing logged" : log_.entries()[0].message);
    }
  }
  EXPECT_EQ(defaults.apiKey, "7c73e5ab4d66ae8bd0911fc484c2a067");
}

TEST_F(AnalyticsTest, TransportAllowsHttpsAnywhereAndHttpOnlyToThisMachine) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://events.example.com/batch", true},
      {"HTTPS://events.example.com/", true},
      {"http://127.0.0.1:8080/batch", true},
      {"http://127.5.6.7/", true},
      {"http://localhost/batch", true},
      {"http://[::1]:80/", true},
      {"http://example.com/batch", false},
      {"http://10.0.0.1/", false},
      {"http://127.0.0.1.example.com/", false},
      {"http://1270.0.0.1/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"not a url", false},
      {"", false},
      // Plain http has one reading only: no user part, a numeric port.
      {"http://user@127.0.0.1/", false},
      {"http://127.0.0.1@example.com/", false},
      {"http://127.0.0.1:99999/", false},
      {"http://127.0.0.1:80x/", false},
      {"http://127.0.0.1\\@example.com/", false},
      {"http://localhost:8080?x=1", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAllowedUploadUrl(c.url), c.allowed) << c.url;

  auto post = [](const std::string& url) {
    HttpRequest request;
    request.url = url;
    request.body = "{}";
    return CurlTransport().Post(request);
  };
  // Checks that the transport applies the rule itself and does not rely on its callers. Status 0
  // means that there was no HTTP answer.
  const HttpResult refused = post("http://example.com/batch");
  EXPECT_EQ(refused.status, 0);
  EXPECT_NE(refused.error.find("refused URL"), std::string::npos);

  // https to a server that speaks plain http must fail, never fall back.
  LoopbackServer server;
  const HttpResult tls = post("https://127.0.0.1:" + std::to_string(server.port()) + "/");
  EXPECT_FALSE(tls.Ok());
  EXPECT_FALSE(tls.error.empty());
  // No request was recorded, so the body was not sent in plain text after the handshake failed.
  EXPECT_TRUE(server.Bodies().empty());
}

// The player's answer about play statistics gates both clients: pending keeps
// events and sends nothing, declined keeps nothing (and empties what waited),
// agreed sends what waited, in order.
TEST_F(AnalyticsTest, NothingIsSentBeforeTheAnswerAndNothingKeptAfterANo) {
  struct Case {
    const char* name;
    AnalyticsConsent answer;
    std::vector<std::string> accepted;  // events the server gets, in order
  } const cases[] = {
      {"agreed", AnalyticsConsent::Granted, {"session-start", "scene-start", "after-answer"}},
      {"declined", AnalyticsConsent::Declined, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(StorePath());
    LoopbackServer server;
    LoopbackServer progressionServer;
    // Set before the clients exist, so there is no moment in which they could send under an
    // earlier answer.
    SetAnalyticsConsent(AnalyticsConsent::Pending);
    auto client = Client(server.Url(), Fast());
    AnalyticsSettings settings;
    settings.progressionUrl = progressionServer.Url("/progression");
    settings.apiKey = kKey;
    ProgressionAnalytics progression(Fast(), settings);
    progression.Initialize();

    client->LogEvent("session-start");
    client->LogEvent("scene-start", {{"scene", "Main"}});
    progression.AddProgressionEvent(ProgressionStatus::Start, "Intro", "1");
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(client->UploadEvents()) << "events wait for the answer";
    EXPECT_FALSE(progression.UploadEvents());
    // The flush bound is 10 s here, so returning within one second shows that UploadEvents sees
    // the missing answer and does not sit out its bound.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1)) << "and a flush does not wait for it";
    // Nothing can be waited for when nothing should happen. 50 ms is longer than the largest retry
    // pause of 20 ms, so a worker that ignored the consent would have had time to send.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(server.Bodies().empty());
    EXPECT_TRUE(progressionServer.Bodies().empty());
    EXPECT_EQ(Outbox(StorePath(), "analytics_events", 10).Count(), 2u);
    EXPECT_EQ(Outbox(StorePath(), "analytics_progression", 10).Count(), 1u);

    SetAnalyticsConsent(c.answer);
    client->LogEvent("after-answer");
    client->uploader()->Store();
    if (!c.accepted.empty()) {
      EXPECT_TRUE(server.WaitForEvents(c.accepted.size()));
      // The progression client gets no event and no call after the answer, so this arrival shows
      // that the change of consent alone sets its upload going.
      EXPECT_TRUE(progressionServer.WaitForEvents(1));
      EXPECT_TRUE(client->UploadEvents()) << "and none is left";
      EXPECT_TRUE(progression.UploadEvents());
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // After a decline the flush succeeds because the outbox is empty, unlike the pending state
      // above, where events waited and it returned false.
      EXPECT_TRUE(client->UploadEvents()) << "nothing waits";
    }
    EXPECT_EQ(server.AcceptedNames(), c.accepted);
    // Progression events have no "event_type", so AcceptedNames() falls back to their status, here
    // "Start".
    EXPECT_EQ(progressionServer.AcceptedNames(),
              c.accepted.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Start"});
    EXPECT_EQ(Outbox(StorePath(), "analytics_events", 10).Count(), 0u) << "sent, or not kept";
    EXPECT_EQ(Outbox(StorePath(), "analytics_progression", 10).Count(), 0u);
  }
}

TEST_F(AnalyticsTest, ADeclineEmptiesWhatAnEarlierRunLeftWhenTheClientStarts) {
  SetAnalyticsConsent(AnalyticsConsent::Pending);
  const int port = DeadPort();
  {
    auto client = Client("http://127.0.0.1:" + std::to_string(port) + "/batch", Fast());
    client->LogEvent("session-start");
    client->LogEvent("scene-start", {{"scene", "Main"}});
  }
  // The client wrote both events when its scope ended; there was no Pump or Store() before.
  EXPECT_EQ(Outbox(StorePath(), "analytics_events", 10).Count(), 2u);
  SetAnalyticsConsent(AnalyticsConsent::Declined);
  LoopbackServer server(port);
  auto client = Client(server.Url(), Fast());
  // Checked before this client logs or flushes, so starting it is enough to empty what the earlier
  // run left.
  EXPECT_EQ(Outbox(StorePath(), "analytics_events", 10).Count(), 0u);
  client->LogEvent("session-start");
  EXPECT_TRUE(client->UploadEvents());
  EXPECT_TRUE(server.Bodies().empty());
}

}  // namespace
}  // namespace wf
