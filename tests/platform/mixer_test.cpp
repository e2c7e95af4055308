// The game's sound mixer, driven by hand (no device): effects on channels,
// the looping music with its fades, and the decoders of the game's files.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "platform/audio/Device.h"
#include "platform/audio/Mixer.h"

namespace wf {
namespace {

// Drives a mixer by hand at 1000 frames a second, so a fade of 0.010 s is 10 frames and each
// expected sample can be worked out. Play, StartMusic and StopMusic only ask; the result is heard
// in the next Mix. Music also needs Feed, which decodes ahead into a ring that Mix empties, so a
// Mix without a Feed after StartMusic gives silence. One test runs the three roles on threads of
// their own, and the last two read sound files from disk.
constexpr int kRate = 1000;  // a frame a millisecond: fades are short in frames

// A flat mono sound: every frame has the same known value, so a sum of several can be checked at
// whichever frame is handy.
Sound Constant(int16_t value, int frames) {
  Sound s;
  s.channels = 1;
  s.samples.assign(static_cast<size_t>(frames), value);
  return s;
}

// Moves the mixer on by this many frames, so a second call continues where the first ended. The
// result holds one sample per channel for each frame, side by side.
std::vector<int16_t> MixFrames(Mixer& m, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames * m.channels()));
  m.Mix(out.data(), frames);
  return out;
}

int16_t Level(float v) { return static_cast<int16_t>(std::lrint(v * 32767.0f)); }

TEST(MixerEffects, ChannelsAddUpAtTheirVolumesAndTheSumIsClipped) {
  struct Case {
    const char* what;
    std::vector<std::pair<int16_t, float>> plays;  // sample value, volume
    int16_t expected;
  };
  // 8000 at full and -16000 at half volume cancel to 0. Three times 30000 is 90000, held at 32767,
  // where wrapping would give 24464. The lower limit is -32767, the mirror of the upper one. In
  // the last row volume 4 counts as 1 and -1 as 0, so 16000 + 0 remains.
  const Case cases[] = {
      {"one at full volume", {{16000, 1.0f}}, 16000},
      {"volume scales", {{16000, 0.25f}}, 4000},
      {"two channels add", {{8000, 1.0f}, {-16000, 0.5f}}, 0},
      {"loud sums clip, not wrap", {{30000, 1.0f}, {30000, 1.0f}, {30000, 1.0f}}, 32767},
      {"and below", {{-30000, 1.0f}, {-30000, 1.0f}}, -32767},
      {"volume out of range is clamped", {{16000, 4.0f}, {16000, -1.0f}}, 16000},
  };
  for (const Case& c : cases) {
    Mixer m(kRate, 1);
    std::vector<Sound> sounds;
    // Play is given the address of an element. Without the room reserved, a growing vector would
    // move the earlier sounds and leave those addresses dangling before Mix runs.
    sounds.reserve(c.plays.size());
    for (auto [value, volume] : c.plays) {
      sounds.push_back(Constant(value, 10));
      m.Play(&sounds.back(), volume);
    }
    // Two frames more than the sounds have: frame 9 is the last one heard and frame 10 the first
    // silent one.
    auto out = MixFrames(m, 12);
    EXPECT_EQ(out[0], c.expected) << c.what;
    EXPECT_EQ(out[9], c.expected) << c.what;
    EXPECT_EQ(out[10], 0) << c.what << ": silence after the effects end";
  }
}

TEST(MixerEffects, AnEffectThatEndsFreesItsChannelAndHaltingSilencesAll) {
  Mixer m(kRate, 1);
  Sound shortOne = Constant(100, 5), longOne = Constant(100, 1000);
  m.Play(&shortOne, 1);
  // Starts at 1 because the short sound already holds a channel, so this fills exactly the rest.
  for (int i = 1; i < Mixer::kChannels; ++i) m.Play(&longOne, 1);
  m.Play(&longOne, 1);  // a seventeenth: every channel is busy, dropped
  auto out = MixFrames(m, 10);
  // With 16 channels this is 1600; a seventeenth sound would make it 1700. From frame 5 on the
  // short one is over and 1500 remains.
  EXPECT_EQ(out[0], 100 * Mixer::kChannels) << "the dropped effect is not heard";
  EXPECT_EQ(out[5], 100 * (Mixer::kChannels - 1)) << "the short effect ended";
  EXPECT_EQ(m.busyChannels(), Mixer::kChannels - 1);

  m.Play(&longOne, 1);  // takes the channel the short one left
  out = MixFrames(m, 1);
  EXPECT_EQ(out[0], 100 * Mixer::kChannels);
  EXPECT_EQ(m.busyChannels(), Mixer::kChannels);

  m.HaltEffects();
  // One frame is mixed before the checks, as the halt is carried out on the mixing side.
  out = MixFrames(m, 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(m.busyChannels(), 0);
}

TEST(MixerEffects, StereoSoundsKeepTheirSidesAndMonoOnesAreHeardOnBoth) {
  Mixer m(kRate, 2);
  Sound stereo;
  stereo.channels = 2;
  stereo.samples = {1000, -2000, 1000, -2000};
  m.Play(&stereo, 1);
  Sound mono = Constant(300, 3);
  m.Play(&mono, 1);
  Sound three;
  three.channels = 3;
  three.samples = {5, 5, 5};
  m.Play(&three, 1);  // not a layout the mixer plays: refused
  auto out = MixFrames(m, 4);
  // Frames 0 and 1 hold both sounds, 1000 + 300 on the left and -2000 + 300 on the right. The
  // stereo sound ends after two frames, the mono one after three, and the fourth is silent. Had
  // the three-channel sound been played, its fives would show in the sums.
  EXPECT_EQ(out, (std::vector<int16_t>{1300, -1700, 1300, -1700, 300, 300, 0, 0}));
}

// A track of `length` frames whose frame k is (k + 1) / 100, handed out at
// most `grain` frames a read.
class Ramp : public MusicDecoder {
public:
  // The optional counter goes up here and down in the destructor, so a test can see when the mixer
  // lets the decoder go.
  Ramp(int length, int grain, std::atomic<int>* alive = nullptr) : length_(length), grain_(grain), alive_(alive) {
    if (alive_) ++*alive_;
  }
  ~Ramp() override {
    if (alive_) --*alive_;
  }
  int Read(float* out, int frames) override {
    // The smallest of what is asked, the grain and what is left. With length 5 and grain 3 the
    // reads give 3, 2 and then 0, which marks the end of the track.
    int n = std::min({frames, grain_, length_ - at_});
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(at_ + i + 1) / 100.0f;
    at_ += n;
    return n;
  }
  bool Rewind() override {
    at_ = 0;
    ++rounds;
    // An empty track answers false, which tells the caller that going back will not bring more
    // frames.
    return length_ > 0;
  }
  int rounds = 0;

private:
  int length_, grain_, at_ = 0;
  // Not owned and may be null; the counter has to outlive the decoder.
  std::atomic<int>* alive_;
};

TEST(MixerMusic, TheTrackLoopsWithoutASeamAtTheMusicVolume) {
  Mixer m(kRate, 1);
  m.SetMusicVolume(0.5f);
  // Reads of 3 and 2 frames, so a block is put together from many short reads and crosses the loop
  // point many times.
  m.StartMusic(std::make_unique<Ramp>(5, 3), 0);
  EXPECT_TRUE(m.Feed());
  auto out = MixFrames(m, 12);
  std::vector<int16_t> expected;
  // Frame 4 is 0.05 and frame 5 is 0.01 again, both halved by the volume. A gap or a repeated
  // frame at the loop point would shift everything after it.
  for (int i = 0; i < 12; ++i) expected.push_back(Level(static_cast<float>(i % 5 + 1) / 100.0f * 0.5f));
  EXPECT_EQ(out, expected);
  EXPECT_TRUE(m.musicPlaying());

  // Far past the blocks decoded ahead: the feeder keeps the ring filled.
  for (int i = 0; i < 20; ++i) {
    m.Feed();
    out = MixFrames(m, Mixer::kBlockFrames);
  }
  // The ramp has no frame of value 0, so a zero here can only mean that no music was there to mix.
  EXPECT_NE(out.back(), 0) << "music ran dry";
}

TEST(MixerMusic, FadesInAndOutThenTheFeederLetsTheTrackGo) {
  // Declared before the mixer and so destroyed after it; a decoder still held by the mixer can
  // count down.
  std::atomic<int> alive{0};
  Mixer m(kRate, 1);
  m.StartMusic(std::make_unique<Ramp>(1, 1, &alive), 0.010f);  // a constant 0.01, over 10 frames
  m.Feed();
  auto out = MixFrames(m, 14);
  // The fade starts from silence: frame 0 is 0, frame 5 is at half level, 0.005, and frame 10 is
  // the first at full level.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(out[i], Level(0.01f * static_cast<float>(i) / 10.0f)) << "fading in, " << i;
  EXPECT_EQ(out[12], Level(0.01f));

  m.StopMusic(0.004f);  // from full level to silence over 4 frames
  out = MixFrames(m, 8);
  // The fade out starts at full level: frame 0 is still 0.01, frame 2 is half of it and frame 4 is
  // silent.
  EXPECT_EQ(out[0], Level(0.01f));
  EXPECT_EQ(out[2], Level(0.005f));
  for (size_t i = 4; i < 8; ++i) EXPECT_EQ(out[i], 0) << i;
  EXPECT_FALSE(m.musicPlaying());
  EXPECT_FALSE(m.Feed()) << "nothing more is decoded for a track that ended";
  // Read after Feed, since a finished track's decoder is let go on the feeder's side and not while
  // mixing.
  EXPECT_EQ(alive.load(), 0) << "its decoder is let go";

  // Stopping with no fade, or music off: at once.
  m.StartMusic(std::make_unique<Ramp>(1, 1), 0);
  m.Feed();
  EXPECT_EQ(MixFrames(m, 1)[0], Level(0.01f));
  m.StopMusic(0);
  // Blocks decoded before the stop may still be in the ring; none of them may be heard.
  EXPECT_EQ(MixFrames(m, 1)[0], 0);
}

TEST(MixerMusic, ANewTrackCutsTheOldAtOnceEvenWhatWasDecodedAhead) {
  Mixer m(kRate, 1);
  m.StartMusic(std::make_unique<Ramp>(1, 1), 0);  // 0.01 all along
  m.Feed();                                       // the ring is full of it
  MixFrames(m, 3);
  m.StartMusic(std::make_unique<Ramp>(2, 2), 0);  // 0.01, 0.02, ...
  auto out = MixFrames(m, 1);
  EXPECT_EQ(out[0], 0) << "the old track's blocks are dropped, the new one is not decoded yet";
  m.Feed();
  out = MixFrames(m, 4);
  // The new track begins with its first frame, so the silent frame before the Feed used up nothing
  // of it.
  EXPECT_EQ(out, (std::vector<int16_t>{Level(0.01f), Level(0.02f), Level(0.01f), Level(0.02f)}));

  // A track that cannot play (null, as a broken file gives): silence, no crash.
  m.StartMusic(nullptr, 0.5f);
  m.Feed();
  // Null still replaces the running track; what is left of the old one must not go on.
  EXPECT_EQ(MixFrames(m, 2), (std::vector<int16_t>{0, 0}));
  EXPECT_FALSE(m.musicPlaying());

  // A track with nothing in it does not spin the feeder.
  m.StartMusic(std::make_unique<Ramp>(0, 1), 0);
  // The empty ramp reads 0 frames and refuses to rewind. False tells a feeder loop that it has
  // nothing to do and may yield.
  EXPECT_FALSE(m.Feed());
}

// The game thread asking, a feeder decoding and the device's thread mixing,
// all at once (ThreadSanitizer runs this too).
TEST(MixerThreads, TheGameTheFeederAndTheDeviceMeetOnlyThroughTheQueues) {
  Mixer m(44100, 2);
  Sound s = Constant(3000, 300);
  std::atomic<bool> stop{false};
  std::atomic<int> nonSilent{0};
  std::thread device([&] {
    std::vector<int16_t> out(2 * 512);
    while (!stop) {
      m.Mix(out.data(), 512);
      // Counts buffers in which something is heard, not samples, hence the break at the first one.
      for (int16_t v : out)
        if (v != 0) {
          ++nonSilent;
          break;
        }
    }
  });
  std::thread feeder([&] {
    while (!stop) {
      if (!m.Feed()) std::this_thread::yield();
    }
  });
  // The periods differ so that requests meet in changing order: a start and a halt fall together
  // at 0 and 1000, while a stop comes at 150, 450 and so on, in the middle of a track.
  for (int i = 0; i < 2000; ++i) {
    m.Play(&s, 0.5f);
    if (i % 200 == 0) m.StartMusic(std::make_unique<Ramp>(700, 64), 0.01f);
    if (i % 300 == 150) m.StopMusic(0.005f);
    if (i % 500 == 0) m.HaltEffects();
    // Short pauses let the other two threads take turns with the requests; without them the loop
    // could be over before much is mixed.
    if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  while (nonSilent < 10) {  // however the threads were scheduled, effects are heard
    m.Play(&s, 0.5f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stop = true;
  // Both threads use locals of this test by reference, so they have to end before the mixer and
  // the sound go out of scope.
  device.join();
  feeder.join();
  // Only the bound is checked, as the exact number depends on how the threads were scheduled.
  EXPECT_LE(m.busyChannels(), Mixer::kChannels);
}

namespace fs = std::filesystem;

TEST(SoundDecoders, TheGamesEffectsAndLoopsDecodeToTheDeviceFormat) {
  const std::string folder = WF_SOURCE_ROOT "/Assets/Audio/";
  std::string error;
  std::unique_ptr<Sound> kick = LoadSound(folder + "kick.wav", 44100, 2, error);
  ASSERT_TRUE(kick) << error;
  EXPECT_EQ(kick->channels, 1) << "a mono file stays mono";
  // Twice the 6174 frames of the file is 12348; the tolerance of 124 is about one percent, for
  // what resampling adds or drops at the ends.
  EXPECT_NEAR(kick->frames(), 2 * 6174, 124) << "22.05 kHz becomes 44.1 kHz";
  int peak = 0;
  // Widened to int, since the size of the lowest sample, 32768, does not fit in 16 bits.
  for (int16_t v : kick->samples) peak = std::max(peak, std::abs(int{v}));
  EXPECT_GT(peak, 3000);

  for (const char* track : {"music-menu.ogg", "music-intro.ogg"}) {
    std::unique_ptr<MusicDecoder> music = OpenMusic(folder + track, 44100, 2, error);
    ASSERT_TRUE(music) << track << ": " << error;
    std::vector<float> buffer(2 * 4096);
    long first = 0, second = 0;
    float loudest = 0;
    for (int n; (n = music->Read(buffer.data(), 4096)) > 0;) {
      first += n;
      // Only the first n frames, 2 * n samples, belong to this read; the rest of the buffer is
      // left from earlier ones.
      for (int i = 0; i < 2 * n; ++i) loudest = std::max(loudest, std::abs(buffer[static_cast<size_t>(i)]));
    }
    ASSERT_TRUE(music->Rewind());
    for (int n; (n = music->Read(buffer.data(), 4096)) > 0;) second += n;
    EXPECT_GT(first, 44100) << track << ": more than a second";
    EXPECT_NEAR(static_cast<double>(second), static_cast<double>(first), 1024) << track << ": every loop as long";
    EXPECT_GT(loudest, 0.05f) << track;
  }
}

TEST(SoundDecoders, ABrokenOrMissingFileIsRefusedWithAReason) {
  // The process number keeps test runs that go on side by side out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("wf-sounds-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Returns the path, so files can be written right inside the table of cases. The unnamed stream
  // closes at the end of its statement, so the bytes are on file before the path is used.
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  std::string realOgg;
  {
    std::ifstream in(WF_SOURCE_ROOT "/Assets/Audio/music-menu.ogg", std::ios::binary);
    realOgg.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    std::string file;
    bool music;
  };
  // The header-only text needs its length of 16 spelled out: it contains zero bytes, and a string
  // made from the bare literal would end after 5 characters.
  const Case cases[] = {
      {write("text.wav", "this is not a sound"), false},
      {write("empty.wav", ""), false},
      {write("header-only.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)), false},
      {(dir / "missing.wav").string(), false},
      {write("text.ogg", "this is not a sound either"), true},
      {write("cut.ogg", realOgg.substr(0, 40)), true},
      {(dir / "missing.ogg").string(), true},
      {write("text-loop.wav", "RIFF"), true},
  };
  std::string error;
  for (const Case& c : cases) {
    // Emptied for each case, so a reason left by the one before cannot pass for this one's.
    error.clear();
    bool refused = c.music ? !OpenMusic(c.file, 44100, 2, error) : !LoadSound(c.file, 44100, 2, error);
    EXPECT_TRUE(refused) << c.file;
    EXPECT_FALSE(error.empty()) << c.file;
  }

  // Cut short after its headers: it opens, plays what is there and loops it.
  auto cut = OpenMusic(write("half.ogg", realOgg.substr(0, realOgg.size() / 2)), 44100, 2, error);
  ASSERT_TRUE(cut) << error;
  std::vector<float> buffer(2 * 1024);
  long frames = 0;
  while (cut->Read(buffer.data(), 1024) > 0) frames += 1024;
  EXPECT_GT(frames, 44100 / 2);
  EXPECT_TRUE(cut->Rewind());
  EXPECT_GT(cut->Read(buffer.data(), 1024), 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace wf
