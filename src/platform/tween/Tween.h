// Tweens: values animated from where they are to a target over a time, eased.
//
//   Tweens::MoveY(lock, y - 800, 1).SetEase(Ease::InBack).OnComplete([this] { Open(); });
//   _animation = Tweens::ShakePosition(transform(), 5, 5, 20, 90, false, false)
//                    .SetDelay(_delay).SetLoops(_loop ? -1 : 1);
//
// Rules that the game relies on:
// - Tweens run in scaled game time (Runtime::timeScale) unless SetUnscaled is
//   asked: a 1 s tween at time scale 0.5 lasts 2 s of real time.
// - A tween made during a frame's Update advances in that same frame, after
//   routines and before LateUpdate. Its start value is read when it starts (after
//   its delay), so settings made right after creation (ease, delay, loops,
//   callback) always apply.
// - A tween bound to an object dies with it: when the object is destroyed its
//   tweens are killed without completing. Tweens keep running while their object
//   is inactive.
// - A killed tween never completes unless Kill(true) is asked, and never runs
//   again. OnComplete runs once, after the last loop; an endless tween only
//   completes through Kill(true).
// - Tween handles may outlive their tween and their runtime: every call on a
//   dead handle does nothing.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/scene/Runtime.h"

namespace wf {

/// Easing functions by name. Every one maps 0 to 0 and 1 to 1; Back and Elastic
/// overshoot in between. Flash rises fast, then flashes back and forth between
/// the plain rise and the end value, the flashes dying out towards the end.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
};

template <> struct EnumNames<Ease> {
  static constexpr std::array names{
      "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
      "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
      "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",   "OutElastic",
      "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce", "Flash",
  };
};

/// The eased value of `t` (0..1, clamped) under `ease`.
float Evaluate(Ease ease, float t);

/// One key of a curve: the value at a time, and the slopes (value per time)
/// arriving at and leaving the key.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

/// A curve of keyframes, cubic (Hermite) between keys and flat before the first
/// and after the last key. An empty curve reads 0 everywhere.
class AnimationCurve {
public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }
  /// Smooth from (t0, v0) to (t1, v1) with flat ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  /// Straight from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  /// The curve's value at `time`.
  float Evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  /// Time of the last key, 0 for an empty curve.
  float duration() const { return keys_.empty() ? 0 : keys_.back().time; }
  void AddKey(Keyframe k);

private:
  void Sort();
  std::vector<Keyframe> keys_;
};

/// A curve in a scene file: a list of keys, or {"keys": [...]}. A key is
/// {"time": t, "value": v, "inTangent": a, "outTangent": b} or [t, v] or
/// [t, v, inTangent, outTangent]. A key without tangents gets the smooth slope
/// through its neighbours (flat at a lone key).
template <> struct FieldCodec<AnimationCurve> {
  static bool Read(const Json& j, AnimationCurve& out, LoadContext& ctx);
};

enum class LoopType { Restart, Yoyo };
template <> struct EnumNames<LoopType> { static constexpr std::array names{"Restart", "Yoyo"}; };

namespace detail {
struct TweenCore;
}

/// A handle to one tween. Copies share the tween; a default handle is empty.
class Tween {
public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  /// Easing by name (OutQuad unless set; Linear for shakes).
  Tween& SetEase(Ease ease);
  /// Easing by a curve read over 0..1 of the tween's time.
  Tween& SetEase(const AnimationCurve& curve);
  /// Seconds of game time before the tween starts (once, not per loop).
  Tween& SetDelay(float seconds);
  /// Number of runs: -1 endless, 0 or 1 once. Restart jumps back to the start
  /// each run; Yoyo runs forwards and backwards in turn.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Called once when the last loop ends (or on Kill(true)); never on Kill().
  Tween& OnComplete(std::function<void()> callback);
  /// Runs in real time, ignoring the time scale.
  Tween& SetUnscaled(bool unscaled = true);
  /// Binds the tween to an object: it is killed when the object is destroyed.
  Tween& SetLink(GameObject& owner);

  /// Ends the tween. With `complete` it first jumps to its end value and runs
  /// OnComplete; otherwise the target stays where the tween left it.
  void Kill(bool complete = false);
  /// True while the tween is waiting or running (not completed, not killed).
  bool IsActive() const;
  /// True once the tween ran to its end (not when it was killed).
  bool IsComplete() const;
  /// Loops finished so far.
  int CompletedLoops() const;
  explicit operator bool() const { return IsActive(); }

private:
  std::shared_ptr<detail::TweenCore> core_;
};

/// The tweens of one runtime; the runtime owns it (Runtime::OwnedSystem) and
/// ticks it every frame.
class TweenSystem : public IFrameSystem {
public:
  void Tick(float scaledDeltaTime, float unscaledDeltaTime) override;
  void OnObjectDestroyed(GameObject& go) override;

  /// Starts ticking `core` from this frame on.
  void Add(std::shared_ptr<detail::TweenCore> core);
  /// A finished tween's core, reset, for a new tween; null when none is kept.
  std::shared_ptr<detail::TweenCore> TakeSpare();
  /// Kills every tween bound to `go`; returns how many.
  int Kill(const GameObject& go, bool complete);
  /// Tweens waiting or running.
  int ActiveCount() const;
  /// Random source of shakes, apart from the game's so that a shake does not
  /// change the game's own draws.
  RandomSource& random() { return random_; }

private:
  void Sweep();
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  std::vector<std::shared_ptr<detail::TweenCore>> added_;  // made during Tick
  static constexpr size_t kMaxSpare = 64;
  std::vector<std::shared_ptr<detail::TweenCore>> spare_;  // finished, unheld, reset
  bool ticking_ = false;
  RandomSource random_{0x7a3c91d2e04b6f15ULL};
};

/// Tween makers. Each binds the tween to the target's object and starts it in the
/// current runtime; without a runtime they return an empty handle.
class Tweens {
public:
  /// World position to `target` in `duration` seconds.
  static Tween Move(Transform& t, Vector3 target, float duration);
  /// World x (or y) to `target`; the other axes stay free for others to move.
  static Tween MoveX(Transform& t, float target, float duration);
  static Tween MoveY(Transform& t, float target, float duration);
  /// Local position (relative to the parent) to `target`.
  static Tween MoveLocal(Transform& t, Vector3 target, float duration);
  /// Local scale to `target`.
  static Tween Scale(Transform& t, Vector3 target, float duration);
  /// Shakes the local position about where it is at the start: `vibrato` moves
  /// per second of `duration`, each `strength` units from the rest point (the
  /// same on every axis but z), in a direction that turns from the opposite of
  /// the last by up to `randomness` degrees (0..180). `snapping` rounds to whole
  /// units; `fadeOut` shrinks the moves to nothing towards the end. Each run
  /// ends back at the rest point.
  static Tween ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                             bool snapping = false, bool fadeOut = true);
  /// Any float, read once at the start through `get` and written through `set`
  /// every frame. Bind it to an object with SetLink if it should die with one.
  static Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  /// Kills every tween bound to `target`'s object; returns how many.
  static int Kill(GameObject& target, bool complete = false);
  static int Kill(Transform& target, bool complete = false) { return Kill(target.gameObject(), complete); }
  /// The current runtime's tweens, or null without a runtime.
  static TweenSystem* System();
};

}  // namespace wf
