/*
 * Adds effect channels and one looping music track up into 16-bit output, with two fixed rings
 * carrying work between threads. Requests cross the first ring and take effect at the start of the
 * next Mix; decoded blocks cross the second, from Feed to Mix. Each block carries its track's
 * number, which Mix compares with the newest number it was asked to play, so old music is
 * discarded without a lock. In the other direction, ended_ tells Feed which decoder it can drop.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace wf {

namespace {
// Frames mixed at a time in float before they are written out.
constexpr int kPiece = 1024;
// Requests kept for anything but effects, so that a burst of effects cannot
// crowd out a change of music.
constexpr uint32_t kReserve = 16;
}  // namespace

int Sound::frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }

Mixer::Mixer(int rate, int channels)
    : rate_(std::max(1, rate)), channels_(std::clamp(channels, 1, 2)),
      scratch_(static_cast<size_t>(kPiece * channels_)) {
  for (Block& b : blocks_) b.samples.resize(static_cast<size_t>(kBlockFrames * channels_));
}

// Half a second at 44100 gives 22050 frames. Zero, negative, infinite and NaN times give 0, which
// the requests read as "at once".
float Mixer::FadeFrames(float seconds) const {
  return std::isfinite(seconds) && seconds > 0 ? seconds * static_cast<float>(rate_) : 0.0f;
}

void Mixer::Push(const Request& r) {
  uint32_t head = queueHead_.load(std::memory_order_relaxed);
  // Both counters only grow and are reduced to a slot by the modulo, so this unsigned difference
  // stays right after they wrap. A Play is dropped once 48 requests wait, the others at 64.
  uint32_t used = head - queueTail_.load(std::memory_order_acquire);
  if (used >= (r.kind == Request::Kind::Play ? kQueue - kReserve : kQueue)) return;
  queue_[head % kQueue] = r;
  queueHead_.store(head + 1, std::memory_order_release);
}

void Mixer::Play(const Sound* sound, float volume) {
  if (sound == nullptr || (sound->channels != channels_ && sound->channels != 1) || sound->frames() == 0) return;
  float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  Push({Request::Kind::Play, sound, v, 0});
}

void Mixer::HaltEffects() { Push({Request::Kind::HaltEffects, nullptr, 0, 0}); }

void Mixer::StartMusic(std::unique_ptr<MusicDecoder> track, float fadeSeconds) {
  // Declared before the lock so that it is destroyed after it: the old decoder's destructor runs
  // with the feeder free to go on.
  std::unique_ptr<MusicDecoder> old;
  std::lock_guard<std::mutex> lock(feedLock_);
  old = std::move(track_);
  track_ = std::move(track);
  // The first track gets number 1, as 0 is where heard_ and ended_ start. A null track takes a
  // number too, which makes all earlier blocks out of date.
  ++trackNumber_;
  // Queued under the feeder's lock: no block of the new track exists before
  // its start is asked for. A negative fade: nothing new plays.
  Push({Request::Kind::StartMusic, nullptr, track_ ? FadeFrames(fadeSeconds) : -1.0f, trackNumber_});
}

void Mixer::StopMusic(float fadeSeconds) { Push({Request::Kind::StopMusic, nullptr, FadeFrames(fadeSeconds), 0}); }

void Mixer::SetMusicVolume(float volume) {
  float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  Push({Request::Kind::MusicVolume, nullptr, v, 0});
}

bool Mixer::Feed() {
  std::lock_guard<std::mutex> lock(feedLock_);
  // Only an exact match drops the decoder, so a late end of an older track cannot stop the one
  // that replaced it.
  if (track_ && ended_.load(std::memory_order_acquire) == trackNumber_) track_.reset();
  bool fed = false;
  while (track_) {
    uint32_t head = blockHead_.load(std::memory_order_relaxed);
    if (head - blockTail_.load(std::memory_order_acquire) >= kBlocks) break;
    Block& b = blocks_[head % kBlocks];
    int n = 0;
    bool rewound = false;
    // Filling goes on across the rewind, so the loop has no gap: a track with 500 frames left is
    // followed by its own first 1548 in the same block.
    while (n < kBlockFrames) {
      int got = track_->Read(b.samples.data() + static_cast<size_t>(n * channels_), kBlockFrames - n);
      if (got > 0) {
        n += std::min(got, kBlockFrames - n);
        rewound = false;
        continue;
      }
      // The end: round again. A track that gives nothing even from its
      // start, or cannot go back, ends here.
      if (rewound || !track_->Rewind()) {
        track_.reset();
        break;
      }
      rewound = true;
    }
    // A track that ended part way through a block still has its last frames published; only an
    // empty block is held back.
    if (n == 0) break;
    b.track = trackNumber_;
    b.frames = n;
    blockHead_.store(head + 1, std::memory_order_release);
    fed = true;
  }
  return fed;
}

void Mixer::Take(const Request& r) {
  switch (r.kind) {
    case Request::Kind::Play:
      for (Channel& c : playing_) {
        if (c.sound != nullptr) continue;
        c = {r.sound, 0, r.value};
        return;
      }
      return;  // every channel busy: dropped rather than cutting another short
    case Request::Kind::HaltEffects:
      for (Channel& c : playing_) c.sound = nullptr;
      return;
    case Request::Kind::StartMusic:
      heard_ = r.track;
      music_ = r.value >= 0;
      // A fade of 22050 frames starts silent and rises by 1/22050 a frame; a fade of 0 starts at
      // full level with no step.
      gain_ = r.value > 0 ? 0.0f : 1.0f;
      gainStep_ = r.value > 0 ? 1.0f / r.value : 0.0f;
      if (!music_) ended_.store(heard_, std::memory_order_release);
      return;
    case Request::Kind::StopMusic:
      if (!music_) return;
      // A fade that starts from level 0 would get a step of 0 and never reach its end, so that
      // case stops here.
      if (r.value <= 0 || gain_ <= 0) {
        music_ = false;
        ended_.store(heard_, std::memory_order_release);
      } else {
        gainStep_ = -gain_ / r.value;  // from the level it has now
      }
      return;
    case Request::Kind::MusicVolume:
      musicVolume_ = r.value;
      return;
  }
}

void Mixer::Mix(int16_t* out, int frames) {
  uint32_t tail = queueTail_.load(std::memory_order_relaxed);
  const uint32_t head = queueHead_.load(std::memory_order_acquire);
  // The head was read once, so requests pushed during this loop wait for the next Mix. The tail
  // moves on only after the slots are read, as the producer may then overwrite them.
  for (; tail != head; ++tail) Take(queue_[tail % kQueue]);
  queueTail_.store(tail, std::memory_order_release);

  const int ch = channels_;
  float* mix = scratch_.data();
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, kPiece);
    std::fill(mix, mix + n * ch, 0.0f);

    for (Channel& c : playing_) {
      if (c.sound == nullptr) continue;
      const int k = std::min(n, c.sound->frames() - c.at);
      // The same 32767 scales the output back up, so a lone sample at full volume keeps its value.
      const float v = c.volume / 32767.0f;
      if (c.sound->channels == ch) {
        const int16_t* s = c.sound->samples.data() + static_cast<size_t>(c.at * ch);
        for (int i = 0; i < k * ch; ++i) mix[i] += static_cast<float>(s[i]) * v;
      } else {  // mono on every side
        const int16_t* s = c.sound->samples.data() + c.at;
        for (int f = 0; f < k; ++f)
          for (int j = 0; j < ch; ++j) mix[f * ch + j] += static_cast<float>(s[f]) * v;
      }
      c.at += k;
      if (c.at >= c.sound->frames()) c.sound = nullptr;  // its channel is free again
    }

    // Each turn plays frames, frees a block or leaves the loop. What is not filled stays at the
    // effects alone.
    for (int i = 0; i < n;) {
      uint32_t bt = blockTail_.load(std::memory_order_relaxed);
      if (bt == blockHead_.load(std::memory_order_acquire)) break;  // the feeder is behind: silence
      const Block& b = blocks_[bt % kBlocks];
      if (b.track > heard_) break;  // decoded for a start not taken yet
      if (b.track < heard_ || !music_) {
        blockAt_ = 0;  // an old track's, or one that stopped
        blockTail_.store(bt + 1, std::memory_order_release);
        continue;
      }
      int k = std::min(n - i, b.frames - blockAt_);
      const float* s = b.samples.data() + static_cast<size_t>(blockAt_ * ch);
      float* m = mix + i * ch;
      bool ended = false;
      for (int f = 0; f < k; ++f) {
        // Worked out per frame, so a fade moves smoothly within a block, and a change of music
        // volume leaves the fade's own level alone.
        const float g = gain_ * musicVolume_;
        for (int c = 0; c < ch; ++c) m[f * ch + c] += s[f * ch + c] * g;
        if (gainStep_ == 0) continue;
        gain_ += gainStep_;
        if (gain_ >= 1) {
          gain_ = 1;
          gainStep_ = 0;
        } else if (gain_ <= 0) {
          // Counts just the frames mixed so far, this one included.
          k = f + 1;
          ended = true;
          break;
        }
      }
      blockAt_ += k;
      i += k;
      if (blockAt_ >= b.frames) {
        blockAt_ = 0;
        blockTail_.store(bt + 1, std::memory_order_release);
      }
      // With music_ off, the next turns of this loop throw away the track's remaining blocks,
      // while ended_ makes Feed drop its decoder.
      if (ended) {
        gain_ = 0;
        gainStep_ = 0;
        music_ = false;
        ended_.store(heard_, std::memory_order_release);
      }
    }

    int16_t* o = out + done * ch;
    // Loud sums are clamped, since a mix of 1.5 would not fit in 16 bits; it comes out as 32767.
    for (int i = 0; i < n * ch; ++i)
      o[i] = static_cast<int16_t>(std::lrint(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
    done += n;
  }

  int busy = 0;
  for (const Channel& c : playing_) busy += c.sound != nullptr;
  busy_.store(busy, std::memory_order_relaxed);
  musicPlaying_.store(music_, std::memory_order_relaxed);
}

}  // namespace wf
