// The game manager: session start, the first scene, level starts and their
// refusals, restarts, completion and the menus.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "analytics/AnalyticsMonitors.h"
#include "app/GameTypes.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"
#include "platform/ui/Graphic.h"
#include "progress/GameManager.h"
#include "progress/PaidLevelGroupsManager.h"
#include "progress/ProgressStore.h"
#include "progress/SaveNotice.h"
#include "resources/Tank.h"
#include "tests/support/GameFixture.h"

namespace wf {
namespace {

// Drives the game manager through fixture scenes and checks what it leaves behind: the active
// scene, the stored progress texts and the state of the level monitor. Each test gets a new game
// on its own store file, opens a scene and then calls the manager. Scene loads and delayed steps
// happen only as the host is stepped, so checks made before a step see what the call itself did,
// and checks made after it see the outcome. Keys that the session start reads must be stored
// before the scene is opened.
class GameManagerTest : public test::GameTest {
protected:
  void SetUp() override { Start(); }
  /// A new game on the game fixture scenes, on the test's store file.
  void Start() {
    HeadlessHost::Options o;
    o.contentRoot = WF_TEST_DATA "/game";
    StartGame(o);
  }
  // Dereferences the instance unchecked, so a test must open a scene before it calls this.
  GameManager& gm() { return *GameManager::instance(); }
  // Null when there is no monitor or it is of another type. A reload replaces the monitor, so
  // fetch it again after one and use an old pointer for comparison only.
  AnalyticsLevelMonitor* monitor() { return dynamic_cast<AnalyticsLevelMonitor*>(gm().Monitor.get()); }
  // Sets the count directly in the player's tank, which is where CompleteLevel gets the stars it
  // saves. The scene must already hold a player ship, as the tank is not checked for null.
  void SetStars(int n) { FindPlayerTank(UnitType::Stars)->Quantity = n; }
};

// The keys are written before Main opens, because opening it is what picks the level from them.
TEST_F(GameManagerTest, TheEntrySceneOpensTheLevelToPlay) {
  struct Case {
    const char* what;
    const char* passed;
    const char* current;
    const char* paidGroups;
    const char* opens;
  };
  // The level to play is the current one, or its child once it is passed: Intro/1 passed gives
  // Intro/2, while Intro/2 not yet passed gives Intro/2 itself. The groups menu stands in when the
  // child cannot be played: after Intro/4 comes Enemies/1, whose group is not bought, and
  // CircleWorld/5 has no child even with its group paid.
  const Case cases[] = {
      {"fresh install", "", "", "", "Assets/Scenes/Levels/Intro/1.json"},
      {"current level passed: its child", "Intro/1", "Intro/1", "", "Assets/Scenes/Levels/Intro/2.json"},
      {"current level not passed", "Intro/1", "Intro/2", "", "Assets/Scenes/Levels/Intro/2.json"},
      {"next group not bought", "Intro/4", "Intro/4", "", "Assets/Scenes/LevelGroupsMenu.json"},
      {"last level of the tree", "CircleWorld/5", "CircleWorld/5", "Intro;CircleWorld",
       "Assets/Scenes/LevelGroupsMenu.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    Prefs::DeleteAll();
    // An empty text in the table leaves the key absent, as on a fresh install, instead of storing
    // an empty value.
    if (*c.passed) Prefs::SetString("progress.levels.passed", c.passed);
    if (*c.current) Prefs::SetString("progress.level.current", c.current);
    if (*c.paidGroups) Prefs::SetString("progress.levelGroups.paid", c.paidGroups);
    Open("Main");
    EXPECT_EQ(ActiveScene(), c.opens);
    // Without a stored current level, opening Main also writes the first one.
    if (!*c.current) {
      EXPECT_EQ(Prefs::GetString("progress.level.current"), "Intro/1");
    }
  }
}

// The open scene wins over the stored level: Intro/2 is played although the store says Intro/1,
// and the store keeps its value.
TEST_F(GameManagerTest, AGameStartedInALevelKeepsItWithoutWritingTheStore) {
  Prefs::SetString("progress.level.current", "Intro/1");
  Open("Scenes/Levels/Intro/2");
  EXPECT_EQ(gm().LevelId().ToString(), "Intro/2");
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/Levels/Intro/2.json");
  EXPECT_EQ(Prefs::GetString("progress.level.current"), "Intro/1");
  ASSERT_NE(monitor(), nullptr) << "the level monitor stores itself";
  gm().StartGame();  // a Loader reading it again: nothing happens
  // Counts the start message over the whole log; a second session start would make it 2.
  int inits = 0;
  for (auto& e : host().log().entries()) inits += e.message == "Amplitude initialized";
  EXPECT_EQ(inits, 1);
}

TEST_F(GameManagerTest, StartLevelRefusesWhatIsNotPaidAndChangesNothing) {
  Open("Scenes/Levels/Intro/1");
  // Cleared so that the warning about Intro/3 can only come from the refusal below.
  host().log().Clear();
  // Three different refusals: Enemies/1 lies in a group that is not bought, Test/1 has a price of
  // its own although its group is free, and Intro/3 has no scene here.
  EXPECT_FALSE(gm().StartLevel(LevelId("Enemies/1")));
  EXPECT_FALSE(gm().StartLevel(LevelId("Test/1")));
  EXPECT_FALSE(gm().StartLevel(LevelId("Intro/3"))) << "no scene for it in this content";
  EXPECT_TRUE(host().log().Contains("Intro/3", LogKind::Warning));
  // Gives a load requested by mistake the chance to happen before the scene is checked.
  host().Step(1);
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/Levels/Intro/1.json");
  EXPECT_EQ(gm().LevelId().ToString(), "Intro/1");
  EXPECT_FALSE(Prefs::HasKey("progress.level.current"));

  // The exit action is recorded even though the menu is then refused, so it tells what the player
  // asked for and not what opened.
  gm().OpenLevelsMenu(LevelGroup::Enemies);
  EXPECT_EQ(monitor()->ExitAction, ExitAction::Menu);
  host().Step(1);
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/Levels/Intro/1.json") << "a group that must be paid opens nothing";

  EXPECT_TRUE(gm().StartLevel(LevelId("Intro/2")));
  EXPECT_EQ(Prefs::GetString("progress.level.current"), "Intro/2") << "saved with the load request";
  // The store already names Intro/2, but the scene changes only with this step.
  host().Step(1);
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/Levels/Intro/2.json");
}

TEST_F(GameManagerTest, RestartsWaitAndReloadWhateverSceneIsActiveThen) {
  Open("Scenes/Levels/Intro/1");
  // Removed so that the check after the reload shows whether the restart wrote it.
  Prefs::DeleteKey("progress.level.current");
  AnalyticsLevelMonitor* first = monitor();
  gm().RestartLevel();
  EXPECT_EQ(first->ExitAction, ExitAction::Restart);
  EXPECT_EQ(monitor(), first) << "never within the call";
  // The reload happens during these steps. From here on the first monitor may be gone, so its
  // pointer is compared and not read.
  host().Step(2);
  ASSERT_NE(monitor(), nullptr);
  EXPECT_NE(monitor(), first) << "the level was loaded again";
  EXPECT_EQ(monitor()->ExitAction, ExitAction::Unknown);
  EXPECT_FALSE(Prefs::HasKey("progress.level.current")) << "a restart does not save the current level";

  AnalyticsLevelMonitor* second = monitor();
  // State and exit action change within the call; the reload waits for the given 1.0 s.
  gm().GameOver(1.0f);
  EXPECT_EQ(second->State, LevelState::Failed);
  EXPECT_EQ(second->ExitAction, ExitAction::Restart);
  // Half of the 1.0 s has passed, so the same monitor must still be there.
  host().StepSeconds(0.5);
  EXPECT_EQ(monitor(), second);
  // Leaving during the wait replaces the exit action Restart, but does not cancel the pending
  // reload.
  gm().OpenLevelGroupsMenu();
  EXPECT_EQ(second->ExitAction, ExitAction::GroupsMenu);
  // Now 1.1 s have passed and the reload runs. It takes the scene active at that moment, so the
  // menu comes up again and not the level that was lost.
  host().StepSeconds(0.6);
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/LevelGroupsMenu.json") << "the menu, loaded again when the wait ended";
}

TEST_F(GameManagerTest, CompletingSavesBestStarsAndRepeatsThePassedLevel) {
  Open("Scenes/Levels/Intro/1");
  SetStars(2);
  gm().CompleteLevel(0.5f);
  EXPECT_EQ(monitor()->State, LevelState::Completed);
  EXPECT_TRUE(monitor()->IncrementedStarsCount);
  EXPECT_EQ(Prefs::GetInt("player.stars.Intro/1"), 2);

  // A second run of the same level: the two steps bring in a new scene and monitor before the
  // lower star count is set.
  gm().RestartLevel();
  host().Step(2);
  SetStars(1);
  // One star against a best of 2: the stored best stays and the monitor reports no increase, yet
  // the level is added to the passed list a second time. The list records completions and may hold
  // repeats.
  gm().CompleteLevel(0.5f);
  EXPECT_FALSE(monitor()->IncrementedStarsCount);
  EXPECT_EQ(Prefs::GetInt("player.stars.Intro/1"), 2) << "the best never goes down";
  EXPECT_EQ(Prefs::GetString("progress.levels.passed"), "Intro/1;Intro/1");
  // Completion stores the level just played, not the next one; the session start is what moves on
  // from a passed level.
  EXPECT_EQ(Prefs::GetString("progress.level.current"), "Intro/1");
  EXPECT_TRUE(gm().IsLevelPassed(LevelId("Intro/1")));
  host().StepSeconds(0.6);
  EXPECT_TRUE(host().log().Contains("Victory screen")) << "the victory step runs after the delay";

  gm().StartNextLevel();
  host().Step(1);
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/Levels/Intro/2.json");
}

TEST_F(GameManagerTest, CompletionSavesWithinTheCallAndShowsVictoryWithTheShipFoundFirst) {
  // As the exit does it: CompleteLevel(0.5), then the ship is hidden.
  Open("Scenes/Levels/Intro/1");
  SetStars(3);
  GameObject* ship = FindWithTag("Player");
  ASSERT_NE(ship, nullptr);
  // Filled in by the handler, so that the store can be checked as it was when the victory step
  // ran.
  struct Shown {
    int calls = 0;
    GameObject* ship = nullptr;
    std::string current, passed;
    int stars = 0;
  } shown;
  // The handler is static and refers to the local above, so it must be removed before the test
  // returns. Keep ASSERT checks out of the lines between, as a failed one would return early and
  // skip the removal.
  GameManager::SetVictoryHandler([&shown](GameObject* player) {
    ++shown.calls;
    shown.ship = player;
    shown.stars = Prefs::GetInt("player.stars.Intro/1");
    shown.passed = Prefs::GetString("progress.levels.passed");
    shown.current = Prefs::GetString("progress.level.current");
  });
  gm().CompleteLevel(0.5f);
  // Hidden after the call and before the delay ends, so a search for the ship made only when the
  // victory runs would come too late.
  ship->SetActive(false);

  // Within the call: the stars, the monitor, the passed levels, the current level.
  EXPECT_EQ(Prefs::GetInt("player.stars.Intro/1"), 3);
  EXPECT_EQ(monitor()->State, LevelState::Completed);
  EXPECT_TRUE(monitor()->IncrementedStarsCount);
  EXPECT_EQ(gm().PassedLevels().size(), 1u);
  EXPECT_EQ(Prefs::GetString("progress.levels.passed"), "Intro/1");
  EXPECT_EQ(Prefs::GetString("progress.level.current"), "Intro/1");
  EXPECT_EQ(shown.calls, 0) << "the victory waits for its delay";

  host().StepSeconds(0.4);
  EXPECT_EQ(shown.calls, 0) << "0.4 s of the 0.5 s delay";
  // 0.6 s in all, past the 0.5 s delay; the handler must have run exactly once.
  host().StepSeconds(0.2);
  EXPECT_EQ(shown.calls, 1);
  EXPECT_EQ(shown.ship, ship) << "the ship found while it was still active, though hidden since";
  EXPECT_EQ(shown.stars, 3);
  EXPECT_EQ(shown.passed, "Intro/1");
  EXPECT_EQ(shown.current, "Intro/1");
  GameManager::SetVictoryHandler(nullptr);
}

// No file of this process grows past `bytes` while it lives.
class FileSizeLimit {
public:
  // The signal is ignored before the limit is set, because by default SIGXFSZ ends the process;
  // once ignored, a write past the limit fails with an error instead. Only the soft limit is
  // lowered, so the old value can be put back without privileges. The signal stays ignored after
  // the object is gone.
  explicit FileSizeLimit(uintmax_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before_);
    rlimit cut = before_;
    cut.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &cut);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }
  // A copy would lift the limit when it ended, while the first object still counts on it.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  // The limits found on entry, which the destructor puts back.
  rlimit before_{};
};

TEST_F(GameManagerTest, AWonLevelWhoseSaveFailsIsKeptShownAsANoticeAndSavedLater) {
  Open("Scenes/Levels/Intro/1");
  host().log().Clear();
  // The disk is full: the store's log cannot grow (a file-size limit, which
  // stops a root user too), and every write fails until that changes.
  const std::filesystem::path log = dir() / "store.sqlite-wal";
  ASSERT_GT(std::filesystem::file_size(log), 0u);
  // The limit equals the log's present size, so an append of even one byte fails. Held by pointer
  // so that the test can lift it halfway, and so that an early return lifts it too.
  auto diskFull = std::make_unique<FileSizeLimit>(std::filesystem::file_size(log));
  SetStars(3);
  gm().CompleteLevel(0.5f);
  host().Step(2);

  // Logged with key and reason, kept in memory, and shown to the player.
  EXPECT_TRUE(host().log().Contains("player.stars.Intro/1")) << "the failed write names its key";
  EXPECT_TRUE(host().log().Contains("progress.levels.passed"));
  // Read while the disk still refuses writes, so this value comes from memory.
  EXPECT_EQ(Prefs::GetInt("player.stars.Intro/1"), 3);
  EXPECT_TRUE(gm().IsLevelPassed(LevelId("Intro/1")));
  EXPECT_TRUE(Prefs::WritesFailing());
  auto* notice = gm().GetComponent<SaveNotice>();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->shown());
  GameObject* text = host().runtime().Find("Save Notice Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetComponent<Text>()->text, "Progress could not be saved");
  EXPECT_FALSE(text->GetComponent<Text>()->raycastTarget) << "the notice blocks nothing";

  // Once the folder can be written again, the notice's retry saves it all.
  diskFull.reset();
  // Half a second more than the retry interval, so that at least one retry falls after the limit
  // is lifted.
  host().StepSeconds(SaveNotice::kRetrySeconds + 0.5);
  EXPECT_FALSE(Prefs::WritesFailing());
  EXPECT_FALSE(notice->shown());
  // A new game on the same file: what is read now was really written and is not left over in
  // memory.
  Start();
  EXPECT_EQ(Prefs::GetInt("player.stars.Intro/1"), 3);
  EXPECT_EQ(Prefs::GetString("progress.levels.passed"), "Intro/1");
}

TEST_F(GameManagerTest, TheNextLevelInAGroupNotBoughtIsRefusedOnTheVictoryScreen) {
  Open("Scenes/Levels/Intro/4");
  // A group that must be paid stops the step to the next level; the exit action is recorded, but
  // neither the scene nor the stored current level changes.
  gm().StartNextLevel();  // Enemies/1: its group is not bought
  EXPECT_EQ(monitor()->ExitAction, ExitAction::NextLevel) << "set before the refusal";
  host().Step(2);
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/Levels/Intro/4.json") << "the player stays on the victory screen";
  EXPECT_EQ(gm().LevelId().ToString(), "Intro/4");
  EXPECT_FALSE(Prefs::HasKey("progress.level.current"));
}

TEST_F(GameManagerTest, AvailabilityAndTheFirstLevelNotPassedOfAGroup) {
  // Stored before the scene opens, so that the manager has the list from its start.
  Prefs::SetString("progress.levels.passed", "Intro/1;Intro/2;Intro/3;Intro/4;Enemies/1");
  Open("Scenes/Levels/Intro/1");
  EXPECT_TRUE(gm().IsLevelAvailable(LevelId("Enemies/1"))) << "the first level of a group";
  // Available because Enemies/1 is passed, while Enemies/3 is not because Enemies/2 is missing.
  // The Enemies group is not bought here, so availability says nothing about payment.
  EXPECT_TRUE(gm().IsLevelAvailable(LevelId("Enemies/2")));
  EXPECT_FALSE(gm().IsLevelAvailable(LevelId("Enemies/3")));
  // No value, as Intro/1 to Intro/4 are all passed.
  EXPECT_FALSE(gm().GetFirstNotPassedLevelInGroup(LevelGroup::Intro).has_value());
  EXPECT_EQ(gm().GetFirstNotPassedLevelInGroup(LevelGroup::Enemies)->ToString(), "Enemies/2");
  // Nothing in Test was passed, so an absent value does not by itself mean a finished group.
  EXPECT_FALSE(gm().GetFirstNotPassedLevelInGroup(LevelGroup::Test).has_value());
}

}  // namespace
}  // namespace wf
