// Object pools: instances of often-spawned templates (a pickup's sparkle, a
// kick's puff, a star flying to the HUD) kept when they are destroyed and
// recycled by the next Instantiate of the same template, so that spawning one
// in play allocates nothing.
//
// A pooled template is one that was warmed (Warm, when a level wakes the
// components that spawn it): its reference copy is built off-line, never goes
// live, and holds the template's state; one instance is built beside it. An
// instance in the pool is outside the world: not among the runtime's objects,
// so no search, frame or dump sees it. Instantiate takes a free instance,
// resets every object and component to the reference copy (names, tags,
// active flags, local poses, every component's state and its lifecycle), and
// commits it exactly as a freshly built one: new ids, Awake, OnEnable, Start in
// the same order. References made to the old incarnation read as null. When no
// instance is free, a new one is built (and kept).
//
// An instance returns to the pool when its root is destroyed with everything
// under it, and only when it still has the shape it was built with (the same
// objects, children and components): one that lost or gained an object or a
// component on the way is freed as usual. Only templates whose every
// component type is Recyclable are pooled; Warm refuses others.
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class Runtime;

/// Resets `dst` to the state of `src`, its counterpart in the template's
/// reference copy; Ref fields that point into the reference copy are pointed
/// at the same object (component) of `dst`'s instance. Made by the registry
/// for Recyclable types.
struct InstanceMap {
  const std::vector<std::shared_ptr<GameObject>>* from = nullptr;  // reference copy
  const std::vector<std::shared_ptr<GameObject>>* to = nullptr;    // the instance
  /// The instance's object that stands where `g` stands in the reference copy,
  /// or `g` when it is not part of it.
  GameObject* Map(GameObject* g) const;
  Component* Map(Component* c) const;
};
using RecycleFn = void (*)(Component& dst, const Component& src, const InstanceMap& map);

namespace detail {
template <class M> struct IsRefField : std::false_type {};
template <class X> struct IsRefField<Ref<X>> : std::true_type {};

/// Walks a type's Fields() and points each Ref field that reaches into the
/// reference copy at the instance's own object or component.
template <class T> class RefRemap {
public:
  RefRemap(T& c, const InstanceMap& map) : c_(c), map_(map) {}
  struct Options {
    Options& Range(double, double) { return *this; }
    Options& MaxCount(size_t) { return *this; }
  };
  template <class C, class M> Options Add(const char*, M C::*member) {
    M T::*m = member;
    if constexpr (IsRefField<M>::value) Point(c_.*m);
    return {};
  }
  template <class V, class S> Options AddSetter(const char*, S&&) { return {}; }
  template <class... A> void Method(A&&...) {}

private:
  template <class X> void Point(Ref<X>& r) {
    X* target = r.get();
    if (!target) return;
    if constexpr (std::is_same_v<X, GameObject>) r = map_.Map(target);
    else if constexpr (std::is_base_of_v<Component, X>) r = dynamic_cast<X*>(map_.Map(static_cast<Component*>(target)));
  }
  T& c_;
  const InstanceMap& map_;
};
}  // namespace detail

/// The registry's recycler of a Recyclable type: assignment, then the Ref
/// fields pointed into the instance.
template <class T> void RecycleComponent(Component& dst, const Component& src, const InstanceMap& map) {
  T& d = static_cast<T&>(dst);
  d = static_cast<const T&>(src);
  detail::RefRemap<T> remap(d, map);
  if constexpr (requires { T::Fields(remap); }) T::Fields(remap);
}

struct PooledInstance {
  struct Pool* pool = nullptr;
  std::vector<std::shared_ptr<GameObject>> objects;  // root first, parents before children
  std::vector<Component*> components;                // every object's, in order, as built
  bool inUse = false;
  bool broken = false;  // part of it was destroyed apart from the rest
};

struct Pool {
  PrefabRef prefab;
  std::vector<std::shared_ptr<GameObject>> reference;
  std::vector<int> parent;                 // index of each object's parent, -1 for the root
  std::vector<std::vector<int>> children;  // indices of each object's children, in order
  std::vector<RecycleFn> recycle;          // per component, in the order of `components`
  size_t componentCount = 0;
  std::vector<std::unique_ptr<PooledInstance>> instances;
  std::vector<PooledInstance*> free;
  std::vector<PooledInstance*> discarded;  // to release once the frame's removal is done
};

class TemplatePools {
public:
  explicit TemplatePools(Runtime& runtime) : runtime_(runtime) {}
  ~TemplatePools();
  TemplatePools(const TemplatePools&) = delete;
  TemplatePools& operator=(const TemplatePools&) = delete;

  /// Pools `prefab` with at least `instances` instances kept (built off-line
  /// now, as many as are missing); true when it is pooled. False, with `why`,
  /// for a template that cannot be pooled (a component type that is not
  /// Recyclable) or does not build.
  bool Warm(const PrefabRef& prefab, int instances = 1, std::string* why = nullptr);
  /// True when `prefab` is pooled.
  bool Pooled(const Prefab* prefab) const { return Find(prefab) != nullptr; }
  /// A recycled (or, when none is free, newly built) instance of a pooled
  /// template, placed and committed as Instantiate does; null when `prefab`
  /// is not pooled or a new instance does not build.
  GameObject* Instantiate(const PrefabRef& prefab, const Vector3* position, float rotation, Transform* parent);
  /// Instances of `prefab` kept, in play or free.
  int InstanceCount(const Prefab* prefab) const;
  int FreeCount(const Prefab* prefab) const;

  /// The runtime hands over each destroyed object of a pooled instance as it
  /// leaves the object list; true when the pool keeps it (its links stay).
  bool Reclaim(GameObject& go);
  /// Frees instances given up during the last removal.
  void ReleaseDiscarded();

private:
  Pool* Find(const Prefab* prefab) const;
  PooledInstance* Build(Pool& pool, std::string* why);
  void Reset(Pool& pool, PooledInstance& in);
  bool Intact(const Pool& pool, const PooledInstance& in) const;
  void Discard(Pool& pool, PooledInstance& in);

  Runtime& runtime_;
  std::vector<std::unique_ptr<Pool>> pools_;
  std::vector<PrefabRef> refused_;  // not poolable: not tried again
};

}  // namespace wf
