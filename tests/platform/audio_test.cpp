// The audio service's master switches and music rules, seen through the
// recording backend.
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"

namespace wf {
namespace {

using K = AudioRequest::Kind;

// The switches, the wanted track and the backend are static in Audio and shared by the whole
// process, so each test starts from a known state and puts the previous backend back.
class AudioSwitches : public ::testing::Test {
protected:
  void SetUp() override {
    previous = Audio::SetBackend(recorder);
    Audio::StopMusic(0);
    Audio::SetSoundOn(true);
    Audio::SetMusicOn(true);
    // Cleared last, because the resets above may themselves send requests to the recorder.
    recorder->requests.clear();
  }
  void TearDown() override {
    // These resets come before the backend is swapped back, so whatever they send goes to the
    // recorder.
    Audio::StopMusic(0);
    Audio::SetSoundOn(true);
    Audio::SetMusicOn(true);
    Audio::SetBackend(previous);
  }
  std::shared_ptr<RecordingAudio> recorder = std::make_shared<RecordingAudio>();
  std::shared_ptr<IAudioBackend> previous;
};

TEST_F(AudioSwitches, SoundOffAsksForNothingAndVolumesAreClamped) {
  // Volume 2 is recorded as 1 and -1 as 0. The kick played while sound is off is dropped, not
  // saved up for later.
  Audio::PlayEffect("kick", 2.0f);
  Audio::SetSoundOn(false);
  Audio::PlayEffect("kick");
  Audio::SetSoundOn(true);
  Audio::PlayEffect("tap", -1.0f);
  EXPECT_EQ(recorder->requests, (std::vector<AudioRequest>{{K::Effect, "kick", 1.0f}, {K::Effect, "tap", 0.0f}}));
}

TEST_F(AudioSwitches, MusicKeepsTheWantedTrackWhileOffAndResumesIt) {
  Audio::PlayMusic("music-menu", 0.5f);
  Audio::PlayMusic("music-menu", 0.5f);  // the same track again: nothing new
  Audio::SetMusicOn(false);
  Audio::PlayMusic("music-intro", 0.5f);  // remembered only
  EXPECT_EQ(Audio::music(), "music-intro");
  // Switching music back on starts the remembered track with kMusicFade, not with the 0.5 it was
  // asked for while off.
  Audio::SetMusicOn(true);
  Audio::StopMusic(0.25f);
  Audio::StopMusic(0.25f);  // nothing left to stop
  EXPECT_EQ(recorder->requests, (std::vector<AudioRequest>{{K::Music, "music-menu", 0.5f},
                                                           {K::StopMusic, "", 0.0f},
                                                           {K::Music, "music-intro", Audio::kMusicFade},
                                                           {K::StopMusic, "", 0.25f}}));
}

TEST(AudioFiles, NamesResolveInsideTheSoundFolderOnly) {
  Audio::SetFolder(WF_SOURCE_ROOT "/Assets/Audio");
  EXPECT_NE(Audio::FileOf("kick").find("kick.wav"), std::string::npos);
  EXPECT_NE(Audio::FileOf("music-menu").find("music-menu.ogg"), std::string::npos) << "OGG before WAV";
  // "../Audio/kick" would lead back to the real kick.wav, so it shows that names with a path are
  // refused even when the file exists.
  for (const char* bad : {"", "nothing-of-that-name", "../Audio/kick", "sub/kick", "..\\kick"})
    EXPECT_EQ(Audio::FileOf(bad), "") << bad;
  // The folder is static too and would otherwise carry over into later tests.
  Audio::SetFolder("");
}

}  // namespace
}  // namespace wf
