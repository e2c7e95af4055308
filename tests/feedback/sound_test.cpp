// The game's sounds: what a real level asks for when the player kicks, picks
// something up, hits a mine, falls into a black hole and reaches the exit;
// which music each scene plays; and that every sound file exists and decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "control/SlingshotForceProcessor.h"
#include "effects/SoundManager.h"
#include "feedback/LevelHint.h"
#include "platform/audio/Audio.h"
#include "platform/host/Hosts.h"
#include "platform/physics/Physics.h"
#include "resources/Tank.h"
#include "tests/support/GameFixture.h"

#include <unistd.h>

namespace wf {
namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;

class Sounds : public test::GameTest {
protected:
  void SetUp() override {
    recorder = std::make_shared<RecordingAudio>();
    Audio::SetBackend(recorder);
    HeadlessHost::Options o;
    o.contentRoot = WF_SOURCE_ROOT;
    StartGame(o);
  }

  void Load(const std::string& level) {
    std::string err;
    ASSERT_TRUE(host().LoadScene("Scenes/Levels/" + level, &err)) << err;
    host().Step(2);
    // The level's first hint card holds its time: these cases play past it.
    if (LevelHint* hint = LevelHint::InScene(); hint && hint->IsOpen()) hint->Close();
    ship = FindWithTag("Player");
    ASSERT_NE(ship, nullptr);
    recorder->requests.clear();
  }
  // Effects asked for since the last call.
  Names Heard() {
    Names out = recorder->effects();
    recorder->requests.clear();
    return out;
  }
  void MoveShipTo(const std::string& object) {
    GameObject* target = host().runtime().Find(object);
    ASSERT_NE(target, nullptr) << object;
    auto* body = ship->GetComponent<Rigidbody2D>();
    body->SetVelocity({0, 0});
    ship->transform().SetPosition(target->transform().position());
  }

  std::shared_ptr<RecordingAudio> recorder;
  GameObject* ship = nullptr;
};

// True when `wanted` appears in `heard` in this order (other sounds may come between).
bool InOrder(const Names& heard, const Names& wanted) {
  auto it = heard.begin();
  for (const std::string& w : wanted) {
    it = std::find(it, heard.end(), w);
    if (it == heard.end()) return false;
    ++it;
  }
  return true;
}

std::string Join(const Names& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

TEST_F(Sounds, AWinningPlayIsHeardFromThePullToTheLastResultStar) {
  std::string err;
  InputScript script;
  ASSERT_TRUE(InputScript::Load(WF_TEST_DATA "/runs/Intro/1.json", script, err)) << err;
  ASSERT_TRUE(host().LoadScene("Scenes/Levels/Intro/1", &err)) << err;
  host().SetInput(std::move(script));
  int frame = 0;
  while (Prefs::GetString("progress.levels.passed").empty() && frame++ < 60 * 60) host().Step(1);
  host().StepSeconds(2.5);  // the victory screen and its three stars

  const Names heard = recorder->effects();
  EXPECT_TRUE(InOrder(heard, {"tap", "pull", "kick", "pickup-star", "exit", "star-1", "star-2", "star-3"}))
      << Join(heard);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "pickup-star"), 3) << Join(heard);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "pull"), std::count(heard.begin(), heard.end(), "kick"))
      << "every pull ends in a paid kick here: " << Join(heard);
  EXPECT_EQ(Audio::music(), "music-intro");
}

TEST_F(Sounds, TheEntrySceneStartsTheFirstLevelsLoopAndNeverTheMenus) {
  // The entry scene asks for the first level in its first frame: the loop
  // wanted is the level's, not the menu's for the one frame before it.
  std::string err;
  ASSERT_TRUE(host().LoadScene("Main", &err)) << err;
  host().Step(3);
  ASSERT_EQ(SceneManager::GetActiveScene().path, "Assets/Scenes/Levels/Intro/1.json");
  Names music;
  for (const AudioRequest& r : recorder->requests)
    if (r.kind == AudioRequest::Kind::Music) music.push_back(r.name);
  EXPECT_EQ(music, Names{"music-intro"}) << Join(music);
  EXPECT_EQ(Audio::music(), "music-intro");
}

TEST_F(Sounds, AKickSoundsAsTheFuelPaysIt) {
  // The ship pays 1 fuel per 30 force units.
  struct Case {
    int fuel;
    float kick;
    Names heard;
  } const cases[] = {
      {70, 300, {"kick"}},                     // 10 of 70
      {10, 300, {"kick", "fuel-empty"}},       // exactly the last 10
      {4, 300, {"kick-short", "fuel-empty"}},  // cut to what 4 buy
      {0, 300, {"fuel-empty"}},                // the small free push of an empty tank
      {70, 0, {}},                             // a tap without a pull moves nothing
  };
  for (const Case& c : cases) {
    Load("Intro/3");
    PlayerTank* fuel = FindPlayerTank(ship, UnitType::Fuel);
    fuel->Quantity = c.fuel;
    ship->GetComponentInChildren<SlingshotForceProcessor>()->Kicks.push_back({0, c.kick});
    host().Step(3);
    // One physics step: the order between the kick and the tank is not heard.
    Names heard = Heard(), wanted = c.heard;
    std::sort(heard.begin(), heard.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(heard, wanted) << "fuel " << c.fuel << ", kick " << c.kick;
  }
}

TEST_F(Sounds, WhatTheShipMeetsIsHeardOnce) {
  Load("Intro/3");
  MoveShipTo("Star 1");
  host().Step(3);
  EXPECT_EQ(Heard(), Names{"pickup-star"});

  MoveShipTo("Mine");
  host().Step(3);
  EXPECT_EQ(Heard(), Names{"hit"});

  MoveShipTo("Repair Kit");  // repairs what the mine took
  host().Step(3);
  EXPECT_EQ(Heard(), Names{"pickup-health"});

  MoveShipTo("Black Hole Low");
  host().Step(10);  // held for several steps: one capture
  EXPECT_EQ(Heard(), Names{"capture"});

  MoveShipTo("Exit");
  host().Step(3);
  EXPECT_EQ(Heard(), Names{"exit"});
  host().StepSeconds(2.5);
  EXPECT_EQ(Heard(), Names{"star-1"}) << "one star was brought to the exit";
}

using SoundFiles = test::GameTest;

TEST_F(SoundFiles, EverySoundAndLoopDecodesWithTheRealMixer) {
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  StartGame(o);
  Audio::Shutdown();  // drop the quiet backend: the game's mixer on the dummy driver
  Audio::Initialize();
  ASSERT_STREQ(Audio::backend().name(), "mixer");

  Names names;
  for (Sfx s : kAllSfx) names.push_back(SoundManager::Name(s));
  for (int i = 1; i <= SoundManager::kResultStarSounds; ++i) names.push_back("star-" + std::to_string(i));
  for (const std::string& n : names) {
    EXPECT_FALSE(Audio::FileOf(n).empty()) << n;
    Audio::PlayEffect(n);
  }
  for (const char* scene :
       {"Assets/Scenes/Main.json", "Assets/Scenes/Levels/Intro/1.json", "Assets/Scenes/Levels/Enemies/1.json",
        "Assets/Scenes/Levels/VortexLand/1.json", "Assets/Scenes/Levels/CircleWorld/1.json"}) {
    std::string track = SoundManager::MusicFor(scene);
    EXPECT_FALSE(Audio::FileOf(track).empty()) << track;
    Audio::PlayMusic(track, 0);
  }
  EXPECT_FALSE(host().log().Contains("Audio:", LogKind::Warning)) << "a sound is missing or does not decode";
  Audio::Shutdown();
}

TEST_F(SoundFiles, TheSoundLibraryOpensBesideTheGameAndTheWantedTrackStartsThen) {
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  StartGame(o);
  Audio::Shutdown();
  Audio::backend();
  Audio::Shutdown();  // while the library may still be opening: waits for it, no crash

  Audio::PlayEffect(SoundManager::Name(kAllSfx[0]));  // the first moments: dropped
  Audio::PlayMusic(SoundManager::MusicFor("Assets/Scenes/Main.json"), 0);
  EXPECT_STREQ(Audio::backend().name(), "starting") << "the game thread does not wait for the library";
  for (int frame = 0; frame < 2000 && std::string(Audio::backend().name()) == "starting"; ++frame) {
    Audio::Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_STREQ(Audio::backend().name(), "mixer");
  EXPECT_TRUE(host().log().Contains("Audio: playing through the game's mixer", LogKind::Info));
  EXPECT_FALSE(host().log().Contains("Audio:", LogKind::Warning)) << "the wanted track did not start";
  Audio::Shutdown();
}

TEST_F(SoundFiles, ABrokenSoundFileIsReportedOnceByNameAndTheRestPlays) {
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  StartGame(o);
  Audio::Shutdown();
  Audio::Initialize();
  ASSERT_STREQ(Audio::backend().name(), "mixer");
  const fs::path dir = fs::temp_directory_path() / ("wf-broken-sounds-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "kick.wav") << "not a sound";
  std::ofstream(dir / "music-menu.ogg") << "not music";
  fs::copy_file(WF_SOURCE_ROOT "/Assets/Audio/tap.wav", dir / "tap.wav");
  fs::copy_file(WF_SOURCE_ROOT "/Assets/Audio/music-intro.ogg", dir / "music-intro.ogg");
  Audio::SetFolder(dir.string());

  for (int i = 0; i < 2; ++i) {
    Audio::PlayEffect("kick");
    Audio::PlayEffect("tap");
    Audio::PlayEffect("nothing-of-that-name");
    Audio::PlayMusic("music-menu", 0);
    Audio::PlayMusic("music-intro", 0);
  }
  const struct {
    std::string said;
    int times;
  } expected[] = {
      {(dir / "kick.wav").string() + ": cannot be decoded", 1},
      {(dir / "music-menu.ogg").string() + ": cannot be decoded (not Ogg Vorbis)", 1},
      {"no sound file for \"nothing-of-that-name\"", 1},
      {"tap.wav", 0},
      {"music-intro.ogg", 0},
  };
  for (const auto& e : expected) {
    int n = 0;
    for (const auto& line : host().log().entries())
      if (line.kind == LogKind::Warning && line.message.find(e.said) != std::string::npos) ++n;
    EXPECT_EQ(n, e.times) << e.said;
  }
  Audio::Shutdown();
  Audio::SetFolder("");
  fs::remove_all(dir);
}

// What the device is handed, heard through SDL's disk driver: silence until
// an effect plays, then the effect.
TEST_F(SoundFiles, TheDiskDriverHearsTheEffectWhereItPlays) {
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  StartGame(o);
  Audio::Shutdown();
  const fs::path raw = fs::temp_directory_path() / ("wf-disk-audio-" + std::to_string(::getpid()) + ".raw");
  const std::string driver = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  Audio::Initialize();
  ASSERT_TRUE(host().log().Contains("Audio: playing through the game's mixer (driver disk)", LogKind::Info));
  auto written = [&] {
    std::error_code ec;
    auto n = fs::file_size(raw, ec);
    return ec ? 0 : static_cast<size_t>(n);
  };
  auto waitFor = [&](size_t bytes) {
    for (int i = 0; i < 2000 && written() < bytes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  constexpr size_t kSecond = 22050 * 2 * sizeof(int16_t);
  waitFor(kSecond / 5);
  const size_t before = written();
  Audio::PlayEffect("exit");  // a second long
  waitFor(before + kSecond / 2);
  Audio::Shutdown();
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  unsetenv("SDL_DISKAUDIOFILE");

  std::ifstream in(raw, std::ios::binary);
  std::vector<int16_t> samples(written() / sizeof(int16_t));
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(int16_t)));
  fs::remove(raw);
  ASSERT_GT(samples.size(), before / sizeof(int16_t) + kSecond / 4 / sizeof(int16_t));
  auto peak = [&](size_t from, size_t to) {
    int p = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) p = std::max(p, std::abs(int{samples[i]}));
    return p;
  };
  EXPECT_EQ(peak(0, before / sizeof(int16_t) / 2), 0) << "silence before anything plays";
  EXPECT_GT(peak(before / sizeof(int16_t), samples.size()), 3000) << "the effect is heard after it was asked for";
}

TEST_F(SoundFiles, EachSceneHasItsLoop) {
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  StartGame(o);
  const std::pair<const char*, const char*> cases[] = {
      {"Assets/Scenes/Main.json", "music-menu"},
      {"Assets/Scenes/LevelGroupsMenu.json", "music-menu"},
      {"Assets/Scenes/Levels/Enemies/LevelsMenu.json", "music-menu"},
      {"Assets/Scenes/Levels/Intro/3.json", "music-intro"},
      {"Assets/Scenes/Levels/Enemies/2.json", "music-enemies"},
      {"Assets/Scenes/Levels/VortexLand/5.json", "music-vortexland"},
      {"Assets/Scenes/Levels/CircleWorld/1.json", "music-circleworld"},
      {"Assets/Scenes/Levels/Test/1.json", "music-menu"},  // no loop of its own
  };
  for (auto [scene, track] : cases) EXPECT_EQ(SoundManager::MusicFor(scene), track) << scene;
}

}  // namespace
}  // namespace wf
