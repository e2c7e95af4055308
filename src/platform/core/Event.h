// A multicast event: any number of listeners subscribe a handler and all of
// them are called, in subscription order, each time the event is raised.
//
// Subscribe returns a Subscription that owns the handler's place in the list:
// destroying or resetting it unsubscribes. A component that listens keeps its
// Subscription as a member and resets it in OnDestroy, so no raise ever reaches
// a destroyed listener. A Subscription may outlive its event (a static event
// torn down at exit): it then does nothing.
//
// Raising is re-entrant: a handler may subscribe, unsubscribe (itself or others)
// or raise the event again. A handler unsubscribed during a raise is not called
// afterwards in that raise; one subscribed during a raise is first called by the
// next raise. Main thread only; there are no locks.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace wf {

/// Unsubscribes its handler when destroyed or reset; move-only.
class Subscription {
public:
  Subscription() = default;
  Subscription(Subscription&& o) noexcept : cancel_(std::move(o.cancel_)) { o.cancel_ = nullptr; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      cancel_ = std::move(o.cancel_);
      o.cancel_ = nullptr;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  /// Unsubscribes now; later calls do nothing.
  void Reset() {
    if (cancel_) {
      auto cancel = std::move(cancel_);
      cancel_ = nullptr;
      cancel();
    }
  }
  /// True while the handler is subscribed (through this Subscription).
  explicit operator bool() const { return static_cast<bool>(cancel_); }

private:
  template <class...> friend class MulticastEvent;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  std::function<void()> cancel_;
};

template <class... Args> class MulticastEvent {
public:
  using Handler = std::function<void(Args...)>;

  MulticastEvent() : state_(std::make_shared<State>()) {}
  MulticastEvent(const MulticastEvent&) = delete;
  MulticastEvent& operator=(const MulticastEvent&) = delete;

  /// Adds `handler` at the end of the list. Keep the result: dropping it
  /// unsubscribes at once.
  [[nodiscard]] Subscription Subscribe(Handler handler) {
    const uint64_t id = ++state_->lastId;
    state_->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, id] {
      if (auto s = weak.lock()) s->Remove(id);
    });
  }

  /// Calls every subscribed handler in subscription order.
  void Invoke(Args... args) const {
    // A copy of the list keeps the raise stable while handlers change it; the
    // live check skips those unsubscribed meanwhile.
    const std::vector<Entry> snapshot = state_->entries;
    for (const Entry& e : snapshot)
      if (state_->Contains(e.id)) (*e.handler)(args...);
  }

  /// Number of subscribed handlers.
  size_t listenerCount() const { return state_->entries.size(); }

private:
  struct Entry {
    uint64_t id;
    std::shared_ptr<Handler> handler;
  };
  struct State {
    std::vector<Entry> entries;
    uint64_t lastId = 0;
    void Remove(uint64_t id) {
      for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->id == id) {
          entries.erase(it);
          return;
        }
    }
    bool Contains(uint64_t id) const {
      for (const Entry& e : entries)
        if (e.id == id) return true;
      return false;
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace wf
