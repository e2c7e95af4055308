// The sound mixer's cost: one device callback's worth of mixing (1024 frames
// of 44.1 kHz stereo, about 23 ms of sound) with every effect channel busy and
// the music fading, and the feeder's decoding of one block of the game's own
// Ogg Vorbis loop. The callback runs on the device's thread, so it must be a
// small part of the 23 ms and allocate nothing: the allocation counter (every
// operator new inside Mix) shows that.
//
//   build/bench/mixer_bench
// This file replaces the global operator new and delete over malloc and free,
// which GCC cannot see through when it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/audio/Device.h"
#include "platform/audio/Mixer.h"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Music without a file: a slow ramp, endless.
class Tone : public wf::MusicDecoder {
public:
  int Read(float* out, int frames) override {
    for (int i = 0; i < frames * 2; ++i) out[i] = static_cast<float>((at_ + i) % 200) / 400.0f;
    at_ += frames;
    return frames;
  }
  bool Rewind() override { return true; }

private:
  long at_ = 0;
};

void BM_MixOneCallback(benchmark::State& state) {
  constexpr int kFrames = 1024;
  wf::Mixer mixer(44100, 2);
  mixer.SetMusicVolume(0.6f);
  wf::Sound effect;
  effect.channels = 1;
  effect.samples.resize(44100 * 5);
  for (size_t i = 0; i < effect.samples.size(); ++i) effect.samples[i] = static_cast<int16_t>(static_cast<int>((i * 37) % 2000) - 1000);
  std::vector<int16_t> out(kFrames * 2);
  mixer.StartMusic(std::make_unique<Tone>(), 1.0f);
  long long allocations = 0, mixes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = mixer.busyChannels(); i < wf::Mixer::kChannels; ++i) mixer.Play(&effect, 0.5f);
    mixer.Feed();
    state.ResumeTiming();
    const long long before = gAllocations.load(std::memory_order_relaxed);
    mixer.Mix(out.data(), kFrames);
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    ++mixes;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocations_per_callback"] = static_cast<double>(allocations) / static_cast<double>(mixes);
  state.counters["busy_channels"] = mixer.busyChannels();
}
BENCHMARK(BM_MixOneCallback)->Unit(benchmark::kMicrosecond);

void BM_DecodeOneMusicBlock(benchmark::State& state) {
  std::string error;
  auto music = wf::OpenMusic(WF_SOURCE_ROOT "/Assets/Audio/music-menu.ogg", 44100, 2, error);
  if (!music) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<float> block(wf::Mixer::kBlockFrames * 2);
  for (auto _ : state) {
    int n = 0;
    while (n < wf::Mixer::kBlockFrames) {
      int got = music->Read(block.data() + n * 2, wf::Mixer::kBlockFrames - n);
      if (got == 0 && !music->Rewind()) break;
      n += got;
    }
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(BM_DecodeOneMusicBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
