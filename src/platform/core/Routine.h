// Wait-and-resume routines: C++20 coroutines that run on a scene object.
//
//   Routine Blink() { co_await Wait(0.5f); Hide(); }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first wait. Waits count scaled game time, so a
// 1 s wait at time scale 0.5 lasts 2 s of real time; a wait of 0 (or NextFrame())
// resumes in the next frame. Routines are resumed once per frame, after Update.
// A routine ends with its object: destroying or deactivating the object (or
// destroying the component that started it) ends it without resuming it.
#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace wf {

class Routine {
public:
  struct promise_type {
    float wait = 0;        // seconds of scaled time asked for by the last co_await
    bool waiting = false;  // set by a wait awaiter
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(h_, {}); }

private:
  Handle h_;
};

/// Suspends the routine for `seconds` of scaled game time (0: until the next frame).
struct Wait {
  float seconds = 0;
  explicit Wait(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = seconds;
    h.promise().waiting = true;
  }
  void await_resume() const noexcept {}
};

/// Suspends the routine until the next frame.
inline Wait NextFrame() { return Wait(0); }

}  // namespace wf
