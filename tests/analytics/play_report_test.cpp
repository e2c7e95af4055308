// What a play of the game reports to the two analytics services, checked at a
// loopback server that stands in for both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "app/GameTypes.h"
#include "platform/analytics/EventAnalytics.h"
#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"
#include "progress/GameManager.h"
#include "progress/ProgressStore.h"
#include "resources/Tank.h"
#include "tests/platform/LoopbackServer.h"

namespace wf {
namespace {

using test::json;
using test::LoopbackServer;

// One server and one store file for the whole program: the game's clients are
// made once per process and keep the address and outbox they started with.
std::string StoreFile() {
  // Being static, the random number is drawn once, so each test in this process opens the same
  // file while another run of the program gets its own.
  static std::string path = (std::filesystem::temp_directory_path() /
                             ("wf_play_report_" + std::to_string(std::random_device{}()) + ".sqlite"))
                                .string();
  return path;
}

LoopbackServer& Server() {
  static LoopbackServer* server = [] {
    // Never deleted, so the server also outlives the static objects destroyed at exit.
    auto* s = new LoopbackServer();
    setenv("WF_ANALYTICS_EVENTS_URL", s->Url("/events").c_str(), 1);
    setenv("WF_ANALYTICS_PROGRESSION_URL", s->Url("/progression").c_str(), 1);
    return s;
  }();
  return *server;
}

class PlayReport : public ::testing::Test {
protected:
  void SetUp() override {
    // Comes before the host is made, because the addresses must be in the environment when the
    // clients first read them.
    Server();
    RegisterGameTypes();
    haptics_ = Haptics::SetBackend(std::make_shared<SilentHaptics>());
    ProgressStore::ResetCaches();
    HeadlessHost::Options o;
    o.contentRoot = WF_TEST_DATA "/game";
    o.storePath = StoreFile();
    host_ = std::make_unique<HeadlessHost>(o);
    Prefs::DeleteAll();                             // the saved game only: waiting events stay
    Prefs::SetString("settings.analytics", "yes");  // the player agreed to send them
    Flush();
    // Taken after the flush, so that events left by an earlier test are not counted as this one's.
    // With 12 events accepted so far, Events begins at index 12.
    seen_ = Server().Accepted().size();
  }
  void TearDown() override {
    // The host goes first, while the silent haptics are still in place; only then does the earlier
    // backend return.
    host_.reset();
    ProgressStore::ResetCaches();
    Haptics::SetBackend(haptics_);
  }
  void Open(const std::string& scene) {
    std::string err;
    ASSERT_TRUE(host_->LoadScene(scene, &err)) << err;
    host_->Step(1);
  }
  static void Flush() {
    // A client that has not been started yet, as may be the case in the first SetUp, is skipped.
    if (EventAnalytics::Instance().IsInitialized()) EventAnalytics::Instance().UploadEvents();
    if (ProgressionAnalytics::Instance().IsInitialized()) ProgressionAnalytics::Instance().UploadEvents();
  }
  /// Events accepted since the test began (the clients' own session events left out).
  std::vector<json> Events() {
    Flush();
    std::vector<json> out;
    auto all = Server().Accepted();
    for (size_t i = seen_; i < all.size(); ++i) {
      // Progression events carry no event_type, so their name is empty and they are kept. Only the
      // prefix is tested: the game's own "session-start" does not begin with "client-session" and
      // stays in.
      std::string name = all[i].value("event_type", "");
      if (name.rfind("client-session", 0) != 0) out.push_back(all[i]);
    }
    return out;
  }
  // Matches the event_type or, where there is none, the status of a progression event, and returns
  // the first hit. The pointer leads into `events`, so it is valid only as long as that vector
  // lives unchanged.
  static const json* Find(const std::vector<json>& events, const std::string& nameOrStatus) {
    for (const json& e : events)
      if (e.value("event_type", e.value("status", std::string())) == nameOrStatus) return &e;
    return nullptr;
  }

  std::unique_ptr<HeadlessHost> host_;
  std::shared_ptr<IHapticsBackend> haptics_;
  size_t seen_ = 0;
};

TEST_F(PlayReport, APlayOfALevelReportsItsStartEndAndProgression) {
  Open("Scenes/Levels/Intro/1");
  // Puts two stars in the tank without flying for them; they come back below as "stars" 2 and as
  // the progression score 2.
  FindPlayerTank(UnitType::Stars)->Quantity = 2;
  host_->StepSeconds(1.0);
  GameManager::instance()->CompleteLevel(0.5f);
  host_->StepSeconds(0.6);
  GameManager::instance()->StartNextLevel();
  // Lets the next level load and report its own start, which the last check looks for.
  host_->Step(2);

  std::vector<json> events = Events();
  const json* start = Find(events, "scene-start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->at("event_properties"),
            json({{"scene", "Assets/Scenes/Levels/Intro/1.json"}, {"passed", false}, {"stars-disadvantage", 3}}));
  const json* end = Find(events, "scene-end");
  ASSERT_NE(end, nullptr);
  json p = end->at("event_properties");
  EXPECT_EQ(p["scene"], "Assets/Scenes/Levels/Intro/1.json") << "the scene that ends";
  EXPECT_EQ(p["state"], "Completed");
  EXPECT_EQ(p["stars"], 2);
  // The saved game was emptied in SetUp, so two stars are more than the best result stored before.
  EXPECT_EQ(p["stars-increment"], true);
  EXPECT_EQ(p["end-reason"], "NextLevel");
  // Expected to be false even though the state is Completed, so this field does not tell whether
  // the present play passed the level.
  EXPECT_EQ(p["passed"], false);
  ASSERT_TRUE(p["duration"].is_number_float());
  // The two waits of 1.0 s and 0.6 s make 1.6 s; the tolerance takes up the few single frames
  // stepped around them.
  EXPECT_NEAR(p["duration"].get<double>(), 1.6, 0.1);

  // Names are compared whole, so "Start" finds the progression event and not "scene-start".
  const json* progStart = Find(events, "Start");
  const json* progEnd = Find(events, "Complete");
  ASSERT_TRUE(progStart && progEnd);
  EXPECT_EQ(progStart->at("level1"), "Intro");
  EXPECT_EQ(progStart->at("level2"), "1");
  EXPECT_FALSE(progStart->contains("score"));
  EXPECT_EQ(progEnd->at("score"), 2);

  // Find would stop at the scene-start of Intro/1, so the start of Intro/2 is looked up by its
  // scene path.
  const json* next = nullptr;
  for (const json& e : events)
    if (e.value("event_type", "") == "scene-start" &&
        e["event_properties"]["scene"] == "Assets/Scenes/Levels/Intro/2.json")
      next = &e;
  ASSERT_NE(next, nullptr) << "the next level's own start";
}

TEST_F(PlayReport, TheSessionStartsOnceAndFocusNamesTheStateOnlyInALevel) {
  Open("Scenes/Levels/Intro/1");
  GameManager::instance()->StartGame();
  host_->runtime().ApplicationFocus(false);
  // The scene changes while the focus is away, so the two focus events fall in different scenes:
  // the loss in a level, the return in a menu.
  GameManager::instance()->OpenLevelGroupsMenu();
  host_->Step(1);
  host_->runtime().ApplicationFocus(true);

  std::vector<json> events = Events();
  int sessions = 0;
  for (const json& e : events) sessions += e.value("event_type", "") == "session-start";
  EXPECT_EQ(sessions, 1);
  const json* unfocus = Find(events, "application-unfocus");
  const json* focus = Find(events, "application-focus");
  ASSERT_TRUE(unfocus && focus);
  EXPECT_EQ(unfocus->at("event_properties"),
            json({{"scene", "Assets/Scenes/Levels/Intro/1.json"}, {"state", "Active"}}));
  // The whole object is compared, so a "state" key sent from the menu would fail the test.
  EXPECT_EQ(focus->at("event_properties"), json({{"scene", "Assets/Scenes/LevelGroupsMenu.json"}}));
}

TEST_F(PlayReport, EveryGroupPurchaseAttemptIsReported) {
  // Three and two stars make 5, one short of the price, so the first attempt is refused; the
  // single star added below makes 6.
  Prefs::SetInt("player.stars.Intro/1", 3);
  Prefs::SetInt("player.stars.Intro/2", 2);
  Open("LevelGroupsMenu");
  EXPECT_FALSE(GameManager::instance()->BuyGroup(LevelGroup::Enemies));  // 5 < 6
  Prefs::SetInt("player.stars.Intro/3", 1);
  // The star was written straight to Prefs, past ProgressStore, whose caches could otherwise still
  // hold the old total.
  ProgressStore::ResetCaches();
  EXPECT_TRUE(GameManager::instance()->BuyGroup(LevelGroup::Enemies));
  EXPECT_EQ(Prefs::GetString("progress.levelGroups.paid"), "Intro;Enemies");

  std::vector<json> unlocks;
  for (const json& e : Events())
    if (e.value("event_type", "") == "level-group-unlock") unlocks.push_back(e["event_properties"]);
  // Comparing the whole list checks the number and order of the reports too: the refused attempt
  // first, then the successful one. The keys must match what the game sends letter for letter.
  EXPECT_EQ(unlocks,
            (std::vector<json>{{{"succsess", false}, {"name", "Enemies"}}, {{"succsess", true}, {"name", "Enemies"}}}));
}

TEST_F(PlayReport, NothingIsLostWhileTheServerRefuses) {
  Server().Answer([](const json&) { return 500; });
  Open("Scenes/Levels/Intro/1");
  GameManager::instance()->RestartLevel();
  host_->Step(3);
  GameManager::instance()->OpenLevelGroupsMenu();
  host_->Step(2);
  // Tries an upload while the server still answers 500, so the refused events have to be kept for
  // later.
  Flush();
  Server().Answer(nullptr);
  std::vector<std::string> names;
  // No upload is requested between the server's recovery and this wait, so these events must
  // arrive through uploads under way or the clients' own retries.
  ASSERT_TRUE(Server().WaitForEvents(seen_ + 5));
  for (const json& e : Events()) names.push_back(e.value("event_type", e.value("status", std::string())));
  // Only scene events are compared, since progression events go to a separate address. The restart
  // ends the first play and starts the second, and opening the menu ends that one, which gives two
  // start and end pairs.
  std::vector<std::string> scenes;
  for (const std::string& n : names)
    if (n == "scene-start" || n == "scene-end") scenes.push_back(n);
  EXPECT_EQ(scenes, (std::vector<std::string>{"scene-start", "scene-end", "scene-start", "scene-end"})) << "in order";
}

}  // namespace
}  // namespace wf
