// Event hooks: lists of method calls wired in scene files ("call UIManager's
// ShowVictoryScreen when this button is clicked"), plus listeners added by code.
//
// In a scene file a hook is a list of targets, each naming an object of the
// same file (by path or {"ref": path}; omitted: the hook's own object), a
// component type, a method registered with FieldList::Method, and, for methods
// that take one, the argument:
//
//   "onClick": [ { "object": "Canvas/Victory", "component": "VictoryScreenController",
//                  "method": "Restart" },
//                { "component": "Sfx", "method": "Play", "arg": "click" } ]
//
// An unknown component type or method, a missing or mistyped argument, or an
// object or component that is not there is a load error naming the file, the
// object, the component and the field. A hook that passes a value (a slider's
// onValueChanged passes the new value) gives it to targets whose method takes
// that kind of value and that set no "arg" of their own.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// One call wired in a scene file.
struct HookTarget {
  Ref<Component> component;
  std::string method;
  HookArg arg;             // the file's argument; empty with passValue
  bool passValue = false;  // the method gets the hook's own value
  std::function<void(Component&, const HookArg&)> invoke;
};

/// A hook with no value (A empty) or passing one value (A = float, int, bool or std::string).
template <class... A> class BasicEventHook {
  static_assert(sizeof...(A) <= 1, "a hook passes at most one value");

public:
  using Listener = std::function<void(A...)>;

  /// Adds a code listener, called after the file's targets in the order added.
  /// Returns an id for RemoveListener.
  int AddListener(Listener l) {
    listeners_.push_back({++lastId_, std::move(l)});
    return lastId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
  }
  /// Removes every listener added by code; the file's targets stay.
  void RemoveAllListeners() { listeners_.clear(); }
  /// Number of targets wired in the file.
  int GetPersistentEventCount() const { return static_cast<int>(targets.size()); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  /// Calls the file's targets (skipping destroyed components), then the code
  /// listeners. Listeners added or removed meanwhile take effect next time.
  void Invoke(A... value) const {
    std::vector<HookTarget> ts = targets;
    for (auto& t : ts) {
      Component* c = t.component.get();
      if (!c || !t.invoke) continue;
      if constexpr (sizeof...(A) == 1) {
        if (t.passValue) {
          t.invoke(*c, HookArg(value...));
          continue;
        }
      }
      t.invoke(*c, t.arg);
    }
    auto ls = listeners_;
    for (auto& [id, l] : ls)
      if (l) l(value...);
  }

  /// Wired by the scene loader.
  std::vector<HookTarget> targets;

private:
  std::vector<std::pair<int, Listener>> listeners_;
  int lastId_ = 0;
};

using EventHook = BasicEventHook<>;
using FloatEventHook = BasicEventHook<float>;

namespace detail {
/// Reads a hook's target list; `passes` is the kind of value the hook passes
/// (None for plain hooks).
bool ReadHookTargets(const Json& j, std::vector<HookTarget>& out, HookArgKind passes, LoadContext& ctx);
template <class... A> constexpr HookArgKind HookPasses() {
  if constexpr (sizeof...(A) == 0) return HookArgKind::None;
  else return HookArgKindOf<A...>();
}
}  // namespace detail

template <class... A> struct FieldCodec<BasicEventHook<A...>, void> {
  static bool Read(const Json& j, BasicEventHook<A...>& out, LoadContext& ctx) {
    return detail::ReadHookTargets(j, out.targets, detail::HookPasses<A...>(), ctx);
  }
};

}  // namespace wf
