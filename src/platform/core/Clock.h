// The device's clocks and random numbers, injectable so that the headless host
// can run with time that advances with its frames and reproducible randomness.
#pragma once
#include <cstdint>
#include <memory>

namespace wf {

/// A moment as seconds since 1970-01-01 in the clock's own zone (local or UTC).
struct DateTime {
  double seconds = 0;
  /// Seconds between two moments (this minus other).
  double operator-(const DateTime& o) const { return seconds - o.seconds; }
  bool operator<(const DateTime& o) const { return seconds < o.seconds; }
};

class IClock {
public:
  virtual ~IClock() = default;
  /// Wall clock, local time: generators, path boost, gesture durations.
  virtual DateTime Now() const = 0;
  /// Wall clock, UTC: analytics durations.
  virtual DateTime UtcNow() const = 0;
};

/// The real system clock.
class SystemClock final : public IClock {
public:
  DateTime Now() const override;
  DateTime UtcNow() const override;
};

/// A clock that moves only when told; the headless host advances it by each
/// frame's unscaled time.
class FakeClock final : public IClock {
public:
  explicit FakeClock(double startUtc = 1'800'000'000.0, double zoneOffset = 0) : utc_(startUtc), offset_(zoneOffset) {}
  DateTime Now() const override { return {utc_ + offset_}; }
  DateTime UtcNow() const override { return {utc_}; }
  void Advance(double seconds) { utc_ += seconds; }
  void Set(double utc) { utc_ = utc; }

private:
  double utc_;
  double offset_;
};

/// A small, fast random source (xorshift-based) with a settable initial state.
class RandomSource {
public:
  explicit RandomSource(uint64_t state = 0x853c49e6748fea9bULL) { InitState(state); }
  void InitState(uint64_t state);
  uint64_t Next();
  /// Uniform in [0, 1].
  float Value();
  /// Uniform in [lo, hi] for floats.
  float Range(float lo, float hi);
  /// Uniform in [lo, hi) for integers; returns lo when hi <= lo.
  int Range(int lo, int hi);

private:
  uint64_t s_ = 1;
};

/// Static entry points for game code, reading the current runtime's source.
class Random {
public:
  static float value();
  static float Range(float lo, float hi);
  static int Range(int lo, int hi);
};

}  // namespace wf
