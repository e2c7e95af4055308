// The tween system: advancing tweens through delay, runs and loops, and the
// tween makers.
#include "platform/tween/Tween.h"

#include <cmath>

namespace wf {

namespace detail {

// Carries tweens from creation to their end: a maker fills a core with its target, the system
// lists it, and each tick moves it through delay, start, runs and completion. The start value is
// read only when the delay is over, and every write passes through the same easing step. A core is
// live until it is marked killed or completed, and callbacks may do that in the middle of a tick.
// So the main list is neither grown nor shrunk while ticking; the sweep afterwards drops finished
// cores, recycles those no handle holds and takes in the new ones.
struct TweenCore {
  // The object the tween dies with; `key` stays valid for comparison only.
  std::weak_ptr<GameObject> owner;
  const GameObject* key = nullptr;
  // Separates a tween that never had an owner from one whose owner is gone; the weak pointer is
  // empty in both cases.
  bool linked = false;

  float duration = 0;
  float delay = 0;
  float waited = 0;   // delay time used so far
  float elapsed = 0;  // time into the current run
  int loops = 1;      // -1 endless
  // Also the number of the run in progress, counted from 0, which gives the direction under Yoyo.
  int done = 0;       // runs finished
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool useCurve = false;
  AnimationCurve curve;
  bool unscaled = false;

  bool started = false, killed = false, completed = false;
  // A move (Tweens::Move) keeps its ends here rather than in closures, so
  // that a recycled core makes one without allocating.
  Transform* moveTarget = nullptr;
  Vector3 moveFrom, moveTo;
  // Reads the start value when the tween starts.
  std::function<void()> begin;
  // Writes the value for an eased progress (may leave 0..1 for Back, Elastic).
  std::function<void(float eased)> apply;
  std::function<void()> onComplete;

  bool alive() const { return !killed && !completed; }
  // An object can be marked destroyed while something still holds its memory, so an expired
  // pointer is not the only sign.
  bool ownerGone() const {
    if (!linked) return false;
    auto go = owner.lock();
    return !go || go->destroyed();
  }
  // Frees whatever the closures captured as soon as the tween ends, since a handle may hold the
  // core much longer.
  void Release() {
    begin = nullptr;
    apply = nullptr;
    onComplete = nullptr;
    moveTarget = nullptr;
  }
  float Eased(float t) const {
    if (!useCurve) return Evaluate(ease, t);
    float len = curve.duration();
    // Stretches the tween over the curve's own length: if the last key is at time 2, the halfway
    // point reads the curve at 1.
    return curve.Evaluate(len > 0 ? t * len : t);
  }
  bool forwardRun(int run) const { return loopType == LoopType::Restart || run % 2 == 0; }
  // Writes the value at `t` (0..1) of run number `run`.
  void ApplyAt(int run, float t) {
    if (moveTarget) {
      // A backward run mirrors time before easing: a quarter into it, OutQuad is read at 0.75 and
      // gives 0.9375.
      float e = Eased(forwardRun(run) ? t : 1 - t);
      moveTarget->SetPosition(moveFrom + (moveTo - moveFrom) * e);
    }
    if (apply) apply(Eased(forwardRun(run) ? t : 1 - t));
  }
  void Start() {
    // Set before begin() runs, so a Kill(true) made from inside it does not start the tween a
    // second time.
    started = true;
    if (moveTarget) moveFrom = moveTarget->position();
    if (begin) begin();
  }
  void Complete() {
    completed = true;
    // The callback is moved out and the core released before the call, so the callback can kill
    // its own tween or make new ones without being destroyed while it runs, and it cannot run
    // twice.
    auto cb = std::move(onComplete);
    Release();
    if (cb) cb();
  }
};

namespace {
// Seconds of slack for rounding in summed frame times, so a delay or run that is a hair short does
// not take another frame.
constexpr float kEpsilon = 1e-5f;

// Moves a tween on by `step` seconds.
void Advance(TweenCore& c, float step) {
  if (!c.started) {
    c.waited += step;
    if (c.waited + kEpsilon < c.delay) return;
    // Time beyond the delay goes into the first run: with a delay of 0.5, 0.48 waited and a step
    // of 0.05, the run gets 0.03. The clamp covers a delay ended early by kEpsilon.
    step = std::max(0.0f, c.waited - c.delay);
    c.Start();
    // Reading the start value may call a getter that kills this tween.
    if (!c.alive()) return;
  }
  c.elapsed += step;
  int runs = c.loops < 0 ? -1 : std::max(1, c.loops);
  // One long step can finish several runs: with duration 1, three loops and 2.5 s elapsed, runs 0
  // and 1 end here and run 2 is written at 0.5.
  while (c.alive()) {
    if (c.duration > 0 && c.elapsed + kEpsilon < c.duration) {
      c.ApplyAt(c.done, c.elapsed / c.duration);
      return;
    }
    // Writes the exact end of the run even when the step went past it, so a finished tween rests
    // on its end value.
    c.ApplyAt(c.done, 1);
    ++c.done;
    if (runs >= 0 && c.done >= runs) {
      c.Complete();
      return;
    }
    if (c.duration <= 0) {
      // Runs of no length: finite loops all end now, endless ones one per frame.
      c.elapsed = 0;
      // Without this return an endless tween of no length would never leave the loop.
      if (runs < 0) return;
      continue;
    }
    // Keeping the remainder, rather than starting from 0, stops loops from drifting by part of a
    // frame each run.
    c.elapsed -= c.duration;
  }
}
}  // namespace

}  // namespace detail

using detail::TweenCore;

// ---- handles ------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
  if (core_) {
    core_->ease = ease;
    // The last easing set wins, so a named ease turns off an earlier curve.
    core_->useCurve = false;
  }
  return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (core_) {
    core_->curve = curve;
    core_->useCurve = true;
  }
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  // Read only until the tween starts; changing it later has no effect.
  if (core_) core_->delay = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (core_) {
    core_->loops = loops < 0 ? -1 : std::max(1, loops);
    core_->loopType = type;
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  // A finished tween would never call it, and the core would hold its captures for as long as a
  // handle lives.
  if (core_ && core_->alive()) core_->onComplete = std::move(callback);
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  if (core_) core_->unscaled = unscaled;
  return *this;
}
Tween& Tween::SetLink(GameObject& owner) {
  if (core_) {
    core_->owner = detail::SharedOf(&owner);
    core_->key = &owner;
    core_->linked = true;
  }
  return *this;
}

void Tween::Kill(bool complete) {
  if (!core_ || !core_->alive()) return;
  TweenCore& c = *core_;
  // When the owner is gone, a completing kill becomes a plain one, because the end value would be
  // written to a target that no longer exists.
  if (complete && !c.ownerGone()) {
    // A tween killed during its delay has not read its start value yet, and the end value is
    // computed from it.
    if (!c.started) c.Start();
    if (!c.alive()) return;
    // The end of the last run, or of the current one for an endless tween.
    int last = c.loops < 0 ? c.done : std::max(1, c.loops) - 1;
    // With two Yoyo loops the last run is number 1, which goes backwards, so the target lands on
    // its start value.
    c.ApplyAt(last, 1);
    c.Complete();
    return;
  }
  c.killed = true;
  c.Release();
}

// The owner is asked as well, since a tween is marked killed only when the system gets to it.
bool Tween::IsActive() const { return core_ && core_->alive() && !core_->ownerGone(); }
bool Tween::IsComplete() const { return core_ && core_->completed; }
int Tween::CompletedLoops() const { return core_ ? core_->done : 0; }

// ---- system -------------------------------------------------------------------------

void TweenSystem::Add(std::shared_ptr<TweenCore> core) { (ticking_ ? added_ : tweens_).push_back(std::move(core)); }

void TweenSystem::Tick(float scaledDeltaTime, float unscaledDeltaTime) {
  ticking_ = true;
  // Tweens made by callbacks during this loop wait in added_ for the next frame,
  // so the list does not move under the loop.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    std::shared_ptr<TweenCore> c = tweens_[i];  // a callback may kill it meanwhile
    if (!c->alive()) continue;
    // Checked before advancing, so nothing is written through a target pointer whose object has
    // gone.
    if (c->ownerGone()) {
      c->killed = true;
      c->Release();
      continue;
    }
    detail::Advance(*c, c->unscaled ? unscaledDeltaTime : scaledDeltaTime);
  }
  ticking_ = false;
  Sweep();
}

void TweenSystem::Sweep() {
  // Finished tweens that no handle holds any more are kept for the next maker.
  size_t kept = 0;
  // Moves live tweens down over dead ones in their old order: in live, dead, live the third goes
  // to slot 1. A core still held by a handle is never recycled, or that handle would steer someone
  // else's tween.
  for (size_t r = 0; r < tweens_.size(); ++r) {
    std::shared_ptr<TweenCore>& c = tweens_[r];
    if (c->alive()) {
      if (kept++ != r) tweens_[kept - 1] = std::move(c);
    } else if (c.use_count() == 1 && spare_.size() < kMaxSpare) {
      *c = TweenCore{};
      spare_.push_back(std::move(c));
    }
  }
  tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(kept), tweens_.end());
  // Appended after the compaction, so newer tweens run behind the older ones.
  for (auto& c : added_) tweens_.push_back(std::move(c));
  added_.clear();
}

std::shared_ptr<TweenCore> TweenSystem::TakeSpare() {
  // Null tells Make to allocate a new core.
  if (spare_.empty()) return nullptr;
  std::shared_ptr<TweenCore> c = std::move(spare_.back());
  spare_.pop_back();
  return c;
}

int TweenSystem::Kill(const GameObject& go, bool complete) {
  int n = 0;
  for (auto* list : {&tweens_, &added_}) {
    // Copied: completing a tween runs its callback, which may add tweens.
    auto copy = *list;
    for (auto& c : copy)
      if (c->alive() && c->linked && c->key == &go) {
        // The flags are tested for each entry at its turn, because an earlier callback may already
        // have ended a later tween.
        Tween(c).Kill(complete);
        ++n;
      }
  }
  // The copies are gone by now, so they do not count as holders when cores are recycled. During a
  // tick the list must stay as it is, and Tick sweeps at its end.
  if (!ticking_) Sweep();
  return n;
}

void TweenSystem::OnObjectDestroyed(GameObject& go) {
  for (auto* list : {&tweens_, &added_})
    for (auto& c : *list)
      if (c->alive() && c->linked && c->key == &go) {
        // Only marked here, with no completion callback, so the lists can be walked in place even
        // in the middle of a tick; the next sweep removes the cores.
        c->killed = true;
        c->Release();
      }
}

int TweenSystem::ActiveCount() const {
  int n = 0;
  for (auto* list : {&tweens_, &added_})
    for (auto& c : *list) n += c->alive() && !c->ownerGone();
  return n;
}

// ---- makers -------------------------------------------------------------------------

TweenSystem* Tweens::System() {
  Runtime* r = Runtime::Current();
  return r ? &r->OwnedSystem<TweenSystem>() : nullptr;
}

namespace {

std::shared_ptr<TweenCore> Make(float duration, GameObject* owner) {
  std::shared_ptr<TweenCore> c;
  // A spare was reset when it was shelved, so it starts with the same defaults as a new core.
  if (TweenSystem* s = Tweens::System()) c = s->TakeSpare();
  if (!c) c = std::make_shared<TweenCore>();
  c->duration = std::max(0.0f, duration);
  if (owner) Tween(c).SetLink(*owner);
  return c;
}

Tween Start(std::shared_ptr<TweenCore> c) {
  TweenSystem* s = Tweens::System();
  if (!s) return {};
  // The list keeps one reference and the returned handle the other, so the tween runs on when the
  // caller drops the handle.
  s->Add(c);
  return Tween(std::move(c));
}

}  // namespace

Tween Tweens::Move(Transform& t, Vector3 target, float duration) {
  auto c = Make(duration, &t.gameObject());
  c->moveTarget = &t;
  c->moveTo = target;
  return Start(std::move(c));
}

Tween Tweens::MoveX(Transform& t, float target, float duration) {
  auto c = Make(duration, &t.gameObject());
  // Shared by the two closures: begin stores the start value and apply reads it on every write.
  auto from = std::make_shared<float>();
  Transform* tr = &t;
  c->begin = [tr, from] { *from = tr->position().x; };
  c->apply = [tr, from, target](float e) {
    // Reads the position afresh each time and changes x alone, so MoveX and MoveY can run together
    // on one transform.
    Vector3 p = tr->position();
    p.x = Mathf::LerpUnclamped(*from, target, e);
    tr->SetPosition(p);
  };
  return Start(std::move(c));
}

Tween Tweens::MoveY(Transform& t, float target, float duration) {
  auto c = Make(duration, &t.gameObject());
  auto from = std::make_shared<float>();
  Transform* tr = &t;
  c->begin = [tr, from] { *from = tr->position().y; };
  c->apply = [tr, from, target](float e) {
    Vector3 p = tr->position();
    p.y = Mathf::LerpUnclamped(*from, target, e);
    tr->SetPosition(p);
  };
  return Start(std::move(c));
}

Tween Tweens::MoveLocal(Transform& t, Vector3 target, float duration) {
  auto c = Make(duration, &t.gameObject());
  auto from = std::make_shared<Vector3>();
  Transform* tr = &t;
  c->begin = [tr, from] { *from = tr->localPosition(); };
  // Writes all three axes from the stored start, so changes others make to the local position
  // meanwhile are overwritten.
  c->apply = [tr, from, target](float e) { tr->SetLocalPosition(*from + (target - *from) * e); };
  return Start(std::move(c));
}

Tween Tweens::Scale(Transform& t, Vector3 target, float duration) {
  auto c = Make(duration, &t.gameObject());
  auto from = std::make_shared<Vector3>();
  Transform* tr = &t;
  c->begin = [tr, from] { *from = tr->localScale(); };
  // Not clamped: an eased 1.1 between scales 1 and 2 gives 2.1, which is how Back and Elastic
  // overshoot.
  c->apply = [tr, from, target](float e) { tr->SetLocalScale(*from + (target - *from) * e); };
  return Start(std::move(c));
}

Tween Tweens::ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool snapping,
                            bool fadeOut) {
  auto c = Make(duration, &t.gameObject());
  // Replaces the OutQuad default so that every leg of the path takes the same time.
  c->ease = Ease::Linear;
  struct Path {
    Vector3 rest;
    std::vector<Vector2> points;  // offsets from rest, first and last zero
  };
  auto path = std::make_shared<Path>();
  Transform* tr = &t;
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  // A vibrato of 20 over 5 s gives 100 legs. At least one is kept, so the path has two points.
  int moves =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(vibrato, 0)) * std::max(duration, 0.0f))));
  // The path is drawn once, when the tween starts, so later loops repeat the same shake.
  c->begin = [tr, path, strength, randomness, moves, fadeOut] {
    path->rest = tr->localPosition();
    path->points.assign(1, Vector2());
    TweenSystem* s = Tweens::System();
    RandomSource fallback;
    RandomSource& rnd = s ? s->random() : fallback;
    float angle = rnd.Range(0.0f, 360.0f);
    for (int i = 1; i < moves; ++i) {
      // With four legs and strength 10 the fading offsets are 7.5, 5 and 2.5 before the closing
      // zero.
      float size = fadeOut ? strength * (1 - static_cast<float>(i) / static_cast<float>(moves)) : strength;
      path->points.push_back(Vector2(std::cos(angle * kDeg2Rad), std::sin(angle * kDeg2Rad)) * size);
      angle += 180 + rnd.Range(-randomness, randomness);
    }
    path->points.push_back(Vector2());
  };
  c->apply = [tr, path, snapping](float e) {
    const auto& pts = path->points;
    if (pts.size() < 2) return;
    // Clamped because an overshooting ease would otherwise point outside the path.
    float u = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(pts.size() - 1);
    // At the very end u equals the last index; stopping one short keeps i + 1 valid, and the
    // fraction of 1 then picks the last point.
    size_t i = std::min(static_cast<size_t>(u), pts.size() - 2);
    Vector2 off = Vector2::Lerp(pts[i], pts[i + 1], u - static_cast<float>(i));
    // Added to the stored rest point, not the current position, so offsets do not pile up.
    Vector3 p = path->rest + Vector3(off);
    if (snapping) p = {std::round(p.x), std::round(p.y), p.z};
    tr->SetLocalPosition(p);
  };
  return Start(std::move(c));
}

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  // No owner is known here, so object destruction does not stop this tween unless SetLink is
  // called.
  auto c = Make(duration, nullptr);
  auto from = std::make_shared<float>();
  // An empty getter starts the value from 0.
  c->begin = [get = std::move(get), from] { *from = get ? get() : 0.0f; };
  c->apply = [set = std::move(set), from, end](float e) {
    if (set) set(Mathf::LerpUnclamped(*from, end, e));
  };
  return Start(std::move(c));
}

int Tweens::Kill(GameObject& target, bool complete) {
  TweenSystem* s = System();
  return s ? s->Kill(target, complete) : 0;
}

}  // namespace wf
