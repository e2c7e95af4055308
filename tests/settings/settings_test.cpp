// The player's settings: what the store holds and what the game does with it,
// the settings panel from the groups menu, the first start's question about
// play statistics, and the answers a refused tap gets in the menus.
#include <gtest/gtest.h>

#include "menus/LevelUIController.h"
#include "menus/LevelsGroupUIController.h"
#include "platform/analytics/Consent.h"
#include "platform/audio/Audio.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"
#include "settings/Settings.h"
#include "settings/SettingsPanel.h"
#include "tests/menus/MenusFixture.h"
#include "tests/support/GameFixture.h"

namespace wf {
namespace {

// Follows the player's settings from the stored text to the parts of the game that obey them. The
// first tests work on Settings alone: a load reads the store once and applies it, and a change is
// written and applied at once. The menu tests reach the same keys by tapping the settings panel,
// and also cover the reset, refused taps and the star total. The last test starts the game twice
// on one store to show that the consent question holds back the first level and is asked once.
// ResetCaches followed by a load stands for a restart throughout.
struct Applied {
  bool sound, music, haptics;
  AnalyticsConsent consent;
};

// Asks the audio, haptics and analytics sides directly rather than Settings, so a value that was
// loaded but not passed on would show up.
Applied InForce() { return {Audio::soundOn(), Audio::musicOn(), Haptics::enabled(), GetAnalyticsConsent()}; }

TEST(Settings, StoredValuesAreReadOnceAppliedAndADamagedOneReadsAsTheDefault) {
  test::QuietGame quiet;
  HeadlessHost host;
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> stored;  // text values
    bool storeAnInt;                                          // "settings.music" holds the number 0
    Applied expected;
    const char* warning;  // part of the one warning, or "" for none
  } const cases[] = {
      {"a first start", {}, false, {true, true, true, AnalyticsConsent::Pending}, ""},
      {"everything off and agreed",
       {{"settings.sound", "off"},
        {"settings.music", "off"},
        {"settings.haptics", "off"},
        {"settings.analytics", "yes"}},
       false,
       {false, false, false, AnalyticsConsent::Granted},
       ""},
      {"declined", {{"settings.analytics", "no"}}, false, {true, true, true, AnalyticsConsent::Declined}, ""},
      {"a damaged switch",
       {{"settings.sound", "loud"}, {"settings.music", "off"}},
       false,
       {true, false, true, AnalyticsConsent::Pending},
       "\"settings.sound\" holds \"loud\""},
      {"a damaged answer asks again",
       {{"settings.analytics", "YES"}},
       false,
       {true, true, true, AnalyticsConsent::Pending},
       "\"settings.analytics\" holds \"YES\""},
      {"a number where text belongs", {}, true, {true, true, true, AnalyticsConsent::Pending}, "\"settings.music\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::DeleteAll();
    for (const auto& [key, text] : c.stored) Prefs::SetString(key, text);
    if (c.storeAnInt) Prefs::SetInt(Settings::kMusicKey, 0);
    // Without this, a warning from an earlier case could satisfy or break the log checks of this
    // one.
    host.log().Clear();
    // The caches are dropped after the store is filled and before Load. Otherwise Load could go on
    // using the values of the previous case.
    ProgressStore::ResetCaches();
    Settings::Load();
    const Applied got = InForce();
    EXPECT_EQ(got.sound, c.expected.sound);
    EXPECT_EQ(got.music, c.expected.music);
    EXPECT_EQ(got.haptics, c.expected.haptics);
    EXPECT_EQ(got.consent, c.expected.consent) << ToString(got.consent);
    EXPECT_EQ(Settings::Get(Setting::Sound), c.expected.sound);
    EXPECT_EQ(Settings::Analytics(), c.expected.consent);
    // The pointer's first character tells an empty text from a real one. With no warning expected,
    // the log is searched for the "Settings:" prefix, so a complaint about any key fails the case.
    if (*c.warning) {
      EXPECT_TRUE(host.log().Contains(c.warning, LogKind::Warning)) << c.warning;
    } else {
      EXPECT_FALSE(host.log().Contains("Settings:", LogKind::Warning));
    }
    // Read once: a change in the store behind the game's back is not seen.
    Prefs::SetString(Settings::kSoundKey, c.expected.sound ? "off" : "on");
    // The store now holds the opposite of the loaded value, so a getter that went back to the
    // store would give the wrong answer here.
    EXPECT_EQ(Settings::Get(Setting::Sound), c.expected.sound);
    // A damaged value stays as it was until the player changes that setting.
    for (const auto& [key, text] : c.stored) {
      // The sound key is left out because the lines above have just overwritten it.
      if (std::string(key) != Settings::kSoundKey) {
        EXPECT_EQ(Prefs::GetString(key), text) << key;
      }
    }
  }
}

TEST(Settings, EveryChangeIsWrittenAtOnceAndReadBackAfterARestart) {
  test::QuietGame quiet;
  HeadlessHost host;
  Settings::Load();
  // Music is deliberately left alone: its key must stay absent, which shows that changing one
  // setting doesn't write the defaults of the others.
  Settings::Set(Setting::Sound, false);
  Settings::Set(Setting::Haptics, false);
  Settings::SetAnalytics(AnalyticsConsent::Declined);
  EXPECT_EQ(Prefs::GetString(Settings::kSoundKey), "off");
  EXPECT_EQ(Prefs::GetString(Settings::kHapticsKey), "off");
  EXPECT_FALSE(Prefs::HasKey(Settings::kMusicKey)) << "nothing is written in advance";
  EXPECT_EQ(Prefs::GetString(Settings::kAnalyticsKey), "no");
  EXPECT_FALSE(Audio::soundOn());
  EXPECT_FALSE(Haptics::enabled());
  EXPECT_EQ(GetAnalyticsConsent(), AnalyticsConsent::Declined);

  ProgressStore::ResetCaches();  // a restart on the same store
  EXPECT_TRUE(Audio::soundOn()) << "the engine's defaults until the store is read";
  // Music comes back on although nothing was stored for it, because a missing key reads as the
  // default.
  Settings::Load();
  EXPECT_FALSE(Settings::Get(Setting::Sound));
  EXPECT_TRUE(Settings::Get(Setting::Music));
  EXPECT_FALSE(Settings::Get(Setting::Haptics));
  EXPECT_EQ(Settings::Analytics(), AnalyticsConsent::Declined);
  Settings::Set(Setting::Sound, true);
  Settings::SetAnalytics(AnalyticsConsent::Granted);
  EXPECT_EQ(Prefs::GetString(Settings::kSoundKey), "on");
  EXPECT_EQ(Prefs::GetString(Settings::kAnalyticsKey), "yes");
  EXPECT_TRUE(Audio::soundOn());
}

TEST(Settings, HapticsOffPlaysNothing) {
  test::QuietGame quiet;
  HeadlessHost host;
  auto recorder = std::make_shared<RecordingHaptics>();
  auto previous = Haptics::SetBackend(recorder);
  // Two calls are made while haptics are off and one after they are on again. The single recorded
  // play shows both that the first two were held back and that the recorder was really connected.
  Settings::Set(Setting::Haptics, false);
  Haptics::PlayPreset(HapticPresetType::Selection);
  Haptics::Vibrate();
  Settings::Set(Setting::Haptics, true);
  Haptics::PlayTransient(1, 1);
  EXPECT_EQ(recorder->played.size(), 1u);
  // The backend is shared by the whole process, so the recorder must not stay behind for later
  // tests.
  Haptics::SetBackend(previous);
}

class SettingsMenus : public test::MenusTest {};

TEST_F(SettingsMenus, ThePanelFromTheGroupsMenuTurnsEachSettingOverAndCloses) {
  Open("LevelGroupsMenu", test::AllIntroPassedWithThreeStars());
  // Makes sure that the panel found after the tap was opened by that tap.
  ASSERT_EQ(SettingsPanel::Current(), nullptr);
  Tap(Object("Canvas/SafeArea/Settings"));
  ASSERT_NE(SettingsPanel::Current(), nullptr);
  struct Case {
    const char* row;
    const char* key;
    const char* stored;  // after one tap
  } const cases[] = {
      {"Sound", Settings::kSoundKey, "off"},
      {"Music", Settings::kMusicKey, "off"},
      {"Vibration", Settings::kHapticsKey, "off"},
      {"Statistics", Settings::kAnalyticsKey, "yes"},  // not asked yet reads as off; a tap agrees
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Tap(Object(std::string("SettingsPanel/Dialog/") + c.row));
    EXPECT_EQ(Prefs::GetString(c.key), c.stored);
    auto* row = Object(std::string("SettingsPanel/Dialog/") + c.row).GetComponent<SettingSwitch>();
    ASSERT_NE(row, nullptr);
    // The stored text is wrapped in std::string because comparing two const char pointers would
    // compare addresses. Only "yes" can show as "On" here, since the other rows have just been
    // turned off.
    EXPECT_EQ(row->_state->text, std::string(c.stored) == "yes" ? "On" : "Off");
  }
  EXPECT_FALSE(Audio::soundOn());
  EXPECT_FALSE(Audio::musicOn());
  EXPECT_FALSE(Haptics::enabled());
  EXPECT_EQ(GetAnalyticsConsent(), AnalyticsConsent::Granted);
  // A second tap turns the agreement into a refusal; it doesn't return to the state of not having
  // been asked.
  Tap(Object("SettingsPanel/Dialog/Statistics"));
  EXPECT_EQ(Prefs::GetString(Settings::kAnalyticsKey), "no");

  Tap(Object("SettingsPanel/Dialog/Done"));
  EXPECT_EQ(SettingsPanel::Current(), nullptr);
  // The panel lies over the menu, so closing it must leave the same scene active.
  EXPECT_EQ(ActiveScene(), "Assets/Scenes/LevelGroupsMenu.json");
}

TEST_F(SettingsMenus, ResetAsksFirstThenWipesTheProgressKeepsTheSettingsAndEndsTheGame) {
  Open("LevelGroupsMenu", test::AllIntroPassedWithThreeStars());
  // A key that is neither progress nor a setting. The reset is expected to remove it too, so the
  // wipe covers the whole store except the settings.
  Prefs::SetString("some.other.key", "kept until a reset");
  // Both settings are moved off their defaults. Had the reset dropped them, they would read as on
  // and not asked, and the checks at the end would fail.
  Settings::Set(Setting::Music, false);
  Settings::SetAnalytics(AnalyticsConsent::Declined);
  Tap(Object("Canvas/SafeArea/Settings"));
  // The dialog exists from the moment the panel opens and is only switched on and off, so this one
  // reference serves both rounds below.
  GameObject& dialog = Object("SettingsPanel/ConfirmReset");
  ASSERT_FALSE(dialog.activeSelf());

  Tap(Object("SettingsPanel/Dialog/Reset Progress"));
  EXPECT_TRUE(dialog.activeSelf());
  Tap(Object("SettingsPanel/ConfirmReset/Dialog/Cancel"));
  EXPECT_FALSE(dialog.activeSelf()) << "cancelled";
  // Cancelling must leave both the progress and the running game untouched.
  EXPECT_TRUE(Prefs::HasKey(ProgressStore::kPassedLevelsKey));
  EXPECT_FALSE(host().runtime().quitRequested);

  Tap(Object("SettingsPanel/Dialog/Reset Progress"));
  Tap(Object("SettingsPanel/ConfirmReset/Dialog/Reset"));
  for (const char* key :
       {ProgressStore::kPassedLevelsKey, ProgressStore::kCurrentLevelKey, "player.stars.Intro/1", "some.other.key"})
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
  EXPECT_EQ(Prefs::GetString(Settings::kMusicKey), "off");
  EXPECT_EQ(Prefs::GetString(Settings::kAnalyticsKey), "no");
  EXPECT_FALSE(Audio::musicOn()) << "still in force";
  EXPECT_EQ(GetAnalyticsConsent(), AnalyticsConsent::Declined);
  // Quitting is only a request flag on the runtime, so the test can still read the store after the
  // reset.
  EXPECT_TRUE(host().runtime().quitRequested);
}

TEST_F(SettingsMenus, ARefusedTapShakesTheTileAndSaysWhy) {
  test::Progress six;  // Intro 1 and 2 passed with 3 stars each
  six.passed = {"Intro/1", "Intro/2"};
  six.stars = {{"Intro/1", 3}, {"Intro/2", 3}};
  six.current = "Intro/3";
  struct Case {
    const char* name;
    const char* scene;
    test::Progress progress;
    const char* tile;  // a group name, or a level's full name
    const char* message;
  } const cases[] = {
      {"a group out of reach", "LevelGroupsMenu", six, "VortexLand", "Needs 15 \u2605 \u2014 you have 6"},
      {"a group within reach", "LevelGroupsMenu", test::AllIntroPassedWithThreeStars(), "Enemies",
       "Tap Unlock to open it"},
      {"a level after one not passed", "Scenes/Levels/Intro/LevelsMenu", six, "Intro/4", "Pass level 3 first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.scene, c.progress);
    // The recorder goes in after the scene is open, so sounds made while opening it can't end up
    // in the list checked below.
    auto recorder = std::make_shared<RecordingAudio>();
    auto previous = Audio::SetBackend(recorder);
    ShakeUIElement* shake = nullptr;
    GameObject* target = nullptr;
    // Both kinds of tile are searched, but a name fits only one of them: "VortexLand" is a group,
    // "Intro/4" a level's full name. For a group the tap goes to the object that shakes; for a
    // level it goes to the tile's inactive view, while the shake is looked up separately.
    for (auto* t : All<LevelsGroupUIController>())
      if (ToString(t->_group) == std::string(c.tile)) {
        shake = t->_refusedShake.get();
        // A tile without a shake leaves the target null, so the checks after the loops report it
        // instead of the test following a null reference.
        target = t->_refusedShake ? &t->_refusedShake->gameObject() : nullptr;
      }
    for (auto* t : All<LevelUIController>())
      if (t->LevelId().ToString() == c.tile) {
        shake = t->_refusedShake.get();
        target = t->_inactiveLevel.get();
      }
    ASSERT_NE(target, nullptr);
    ASSERT_NE(shake, nullptr);
    // Taken before the first tap, because the shake moves this very transform.
    const Vector3 rest = shake->transform().localPosition();
    const std::string scene = ActiveScene();
    Tap(*target);
    EXPECT_EQ(ActiveScene(), scene) << "nothing opens";
    EXPECT_EQ(MenuToast::Shown(), c.message);
    EXPECT_TRUE(shake->IsShaking());
    EXPECT_EQ(recorder->effects(), std::vector<std::string>{"locked"}) << "the locked sound alone, no tap under it";
    // A shake restarted halfway could take its displaced position for the resting one and leave
    // the tile shifted. The position checks below would catch that.
    Tap(*target);  // again while it shakes
    // Long enough for both the restarted shake and the message to end by themselves.
    host().StepSeconds(3);
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_NEAR(shake->transform().localPosition().x, rest.x, 0.01) << "back where it was";
    EXPECT_NEAR(shake->transform().localPosition().y, rest.y, 0.01);
    EXPECT_EQ(MenuToast::Current(), nullptr) << "the message went by itself";
    Audio::SetBackend(previous);
  }
}

TEST_F(SettingsMenus, TheGroupsMenuShowsThePlayersTotalOfStars) {
  test::Progress p;
  p.passed = {"Intro/1", "Intro/2"};
  p.stars = {{"Intro/1", 3}, {"Intro/2", 2}};
  Open("LevelGroupsMenu", p);
  auto* label = Object("Canvas/SafeArea/TotalStars").GetComponent<Text>();
  ASSERT_NE(label, nullptr);
  // The total is the sum of the best counts, here 3 + 2 = 5, and the colour tags wrap the star
  // sign together with the number.
  EXPECT_EQ(label->text, "Your stars: <color=#FFD54A>\u2605 5</color>");
}

// The first start: the question comes before the first level when a player
// is there to answer; the answer is kept, so it is asked once.
using Consent = test::GameTest;

TEST_F(Consent, TheFirstStartAsksBeforeTheFirstLevelAndOnlyOnce) {
  struct Case {
    const char* name;
    bool asksPlayer;
    const char* button;  // "" when no question is expected
    const char* stored;  // settings.analytics afterwards ("" none)
  } const cases[] = {
      {"declined", true, "Decline", "no"},
      {"agreed", true, "Agree", "yes"},
      {"a scripted run is not asked", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::QuietGame quiet;  // each case starts from the answer not given
    // Both starts of a case use the same store, so the second one finds the answer given in the
    // first.
    for (int start = 0; start < 2; ++start) {
      SCOPED_TRACE(start == 0 ? "first start" : "second start");
      HeadlessHost::Options o;
      o.contentRoot = WF_SOURCE_ROOT;
      o.asksPlayer = c.asksPlayer;
      HeadlessHost& host = StartGame(o);
      std::string err;
      ASSERT_TRUE(host.LoadScene("Main", &err)) << err;
      // Gives the entry scene two frames, in which it either opens the question or goes on to the
      // first level.
      host.Step(2);
      // A question is expected only on the first start, and only in the cases that name a button
      // to press.
      const bool asked = start == 0 && *c.button;
      if (asked) {
        ASSERT_NE(ConsentPanel::Current(), nullptr);
        EXPECT_EQ(SceneManager::GetActiveScene().name, "Main") << "the first level waits for the answer";
        GameObject* button = nullptr;
        // The name alone might match some other object, so the button must also sit directly under
        // "Dialog".
        for (auto& go : host.runtime().objects())
          if (go->name == c.button && go->transform().parent() &&
              go->transform().parent()->gameObject().name == "Dialog")
            button = go.get();
        ASSERT_NE(button, nullptr);
        Vector3 corners[4];
        button->GetComponent<RectTransform>()->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite each other, so their midpoint is the centre of
        // the button: (100, 40) and (300, 120) would give (200, 80).
        const Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        host.Queue({PointerEvent::Kind::MouseDown, 0, at});
        // Press and release are handled in separate frames, as in a real tap. The three frames
        // after the release leave time for the answer to be stored and the first level to load.
        host.Step();
        host.Queue({PointerEvent::Kind::MouseUp, 0, at});
        host.Step(3);
      } else {
        EXPECT_EQ(ConsentPanel::Current(), nullptr);
      }
      // Checked on both starts: whether the player agreed, declined or wasn't asked, the game ends
      // up in the first level.
      EXPECT_EQ(SceneManager::GetActiveScene().path, "Assets/Scenes/Levels/Intro/1.json");
      EXPECT_EQ(Prefs::GetString(Settings::kAnalyticsKey), c.stored);
    }
    // Removes this case's answer; with it still stored, the next case wouldn't be a first start.
    EraseStore();
  }
}

}  // namespace
}  // namespace wf
