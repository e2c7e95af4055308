// The game's own sound mixer: a fixed number of effect channels and one
// looping music track, mixed into 16-bit samples for SDL's audio device.
//
// Three threads meet here, each with its own side:
// - the game thread asks (Play, HaltEffects, StartMusic, StopMusic,
//   SetMusicVolume): every request goes into a fixed queue the mixing side
//   empties, so the game thread never waits for the device;
// - a feeder thread (Feed) decodes the music ahead into a fixed ring of
//   blocks: decoding reads files and allocates, which the device's thread
//   must not;
// - the device's thread (Mix) takes the requests, adds the channels and the
//   music blocks up and writes the result. It takes no lock, allocates
//   nothing and never waits.
// The tests call Feed and Mix by hand, with no device at all.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace wf {

/// A decoded effect at the mixer's rate: 16-bit samples, interleaved, of
/// the mixer's channel count or mono (heard on every side). Must outlive the
/// mixer's use of it.
struct Sound {
  std::vector<int16_t> samples;
  int frames() const;
  int channels = 1;
};

/// A music track being decoded, in the mixer's format.
class MusicDecoder {
public:
  virtual ~MusicDecoder() = default;
  /// Decodes up to `frames` frames into `out`; 0 at the end of the track.
  virtual int Read(float* out, int frames) = 0;
  /// Back to the start, for the next loop; false when that cannot be done.
  virtual bool Rewind() = 0;
};

class Mixer {
public:
  static constexpr int kChannels = 16;      // effects playing at once
  static constexpr int kBlockFrames = 2048;  // music decoded ahead, per block
  static constexpr int kBlocks = 8;          // about 0.37 s ahead at 44.1 kHz
  static constexpr int kQueue = 64;          // requests between two mixes

  /// `rate` frames a second of `channels` channels (1 or 2).
  Mixer(int rate, int channels);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int rate() const { return rate_; }
  int channels() const { return channels_; }

  // ---- the game thread ----
  /// Plays `sound` once at `volume` (0..1) on a free channel; dropped when
  /// every channel is busy (or the queue is full), or when the sound has
  /// another channel count than the mixer's, and is not mono.
  void Play(const Sound* sound, float volume);
  /// Silences every effect at once.
  void HaltEffects();
  /// Cuts the track playing and starts `track` looping, fading in over
  /// `fadeSeconds` (0: at once). Null: the track playing stops at once.
  void StartMusic(std::unique_ptr<MusicDecoder> track, float fadeSeconds);
  /// Fades the track out over `fadeSeconds` (0: at once).
  void StopMusic(float fadeSeconds);
  /// The music's level (0..1) under the effects.
  void SetMusicVolume(float volume);

  // ---- the feeder thread ----
  /// Decodes music into the free blocks; false when there was nothing to do.
  bool Feed();

  // ---- the device's thread ----
  /// Mixes `frames` frames into `out`.
  void Mix(int16_t* out, int frames);

  /// Channels busy after the last Mix (any thread; for logs and tests).
  int busyChannels() const { return busy_.load(std::memory_order_relaxed); }
  /// Whether the last Mix played music.
  bool musicPlaying() const { return musicPlaying_.load(std::memory_order_relaxed); }

private:
  struct Request {
    enum class Kind : uint8_t { Play, HaltEffects, StartMusic, StopMusic, MusicVolume };
    Kind kind = Kind::Play;
    const Sound* sound = nullptr;
    float value = 0;        // volume, or fade in frames
    uint32_t track = 0;     // StartMusic: the track's number
  };
  struct Block {
    uint32_t track = 0;
    int frames = 0;
    std::vector<float> samples;
  };
  struct Channel {
    const Sound* sound = nullptr;  // null: free
    int at = 0;                    // next frame
    float volume = 0;
  };

  void Push(const Request& r);
  void Take(const Request& r);
  float FadeFrames(float seconds) const;

  const int rate_;
  const int channels_;

  // Requests: one producer (the game thread), one consumer (Mix).
  std::array<Request, kQueue> queue_;
  std::atomic<uint32_t> queueHead_{0}, queueTail_{0};

  // Music blocks: one producer (Feed), one consumer (Mix).
  std::array<Block, kBlocks> blocks_;
  std::atomic<uint32_t> blockHead_{0}, blockTail_{0};

  // The feeder's side, shared with the game thread under feedLock_ (never
  // taken by Mix).
  std::mutex feedLock_;
  std::unique_ptr<MusicDecoder> track_;
  uint32_t trackNumber_ = 0;
  // The last track whose playing Mix has ended (faded out or cut): the
  // feeder stops decoding it.
  std::atomic<uint32_t> ended_{0};

  // Mix's own state.
  std::array<Channel, kChannels> playing_;
  std::vector<float> scratch_;
  uint32_t heard_ = 0;    // the newest track asked for
  bool music_ = false;    // heard_ is playing (or fading)
  float gain_ = 0;        // the fade's level
  float gainStep_ = 0;    // per frame
  float musicVolume_ = 1;
  int blockAt_ = 0;       // frames of the front block already played
  std::atomic<int> busy_{0};
  std::atomic<bool> musicPlaying_{false};
};

}  // namespace wf
