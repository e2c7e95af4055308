/*
 * Reads the system's time and produces pseudo-random numbers from a 64-bit state. The static
 * Random calls draw from the current World's source, or from one shared fallback when there is no
 * World.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <ctime>

#include "platform/core/World.h"

namespace wf {

DateTime SystemClock::UtcNow() const {
  using namespace std::chrono;
  return {duration<double>(system_clock::now().time_since_epoch()).count()};
}

DateTime SystemClock::Now() const {
  DateTime utc = UtcNow();
  std::time_t t = static_cast<std::time_t>(utc.seconds);
  std::tm local{};
  localtime_r(&t, &local);
  // The whole second is enough to look up the zone's offset; the fraction is kept from the UTC
  // value.
  return {utc.seconds + static_cast<double>(local.tm_gmtoff)};
}

void RandomSource::InitState(uint64_t state) {
  // splitmix64 spreads any start value, including 0, into a usable state.
  uint64_t z = state + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  // The lowest bit is forced on because an xorshift state of 0 would stay 0 forever.
  s_ = (z ^ (z >> 31)) | 1;
}

uint64_t RandomSource::Next() {
  s_ ^= s_ >> 12;
  s_ ^= s_ << 25;
  s_ ^= s_ >> 27;
  return s_ * 2685821657736338717ULL;
}

// The top 24 bits fit a float exactly, and dividing by 16777215 makes 1 reachable.
float RandomSource::Value() { return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1); }
float RandomSource::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
int RandomSource::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo));
}

static RandomSource& Src() {
  static RandomSource fallback;
  World* w = World::Current();
  return w ? w->random() : fallback;
}
float Random::value() { return Src().Value(); }
float Random::Range(float lo, float hi) { return Src().Range(lo, hi); }
int Random::Range(int lo, int hi) { return Src().Range(lo, hi); }

}  // namespace wf
