// Scene objects, their transforms and components.
//
// A scene object has a name, a tag, an active flag and a transform; components are
// attached in order and every lookup returns them in that order. Objects and
// components are owned by the runtime (through shared pointers) and end when they
// are destroyed or their scene is unloaded; hold a Ref<T> to anything that can die
// before you do: it reads as null once its target is gone.
//
// Lifecycle, in this order (see Runtime for the frame):
//   Awake       when the object is created; for an object that starts inactive,
//               when it is first activated.
//   OnEnable    after Awake and whenever the component or its object becomes active.
//   Start       once, before the component's first Update (or FixedUpdate), after
//               every Awake of the same load.
//   FixedUpdate every physics step;   trigger callbacks after the step.
//   Update      every frame;          LateUpdate after Update and routines.
//   OnDisable   when the component or its object stops being active (also on destroy).
//   OnDestroy   when the object is destroyed (its scene unloaded included), if it woke.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace wf {

class GameObject;
class Component;
class Collider2D;
class Scene;
class Runtime;
class World;
class TemplatePools;
struct PooledInstance;

/// Marks a component type whose whole state can be reset by assignment from a
/// copy of it in its template's state (`a = b` copies what the type itself
/// holds, never its object, identity or lifecycle): the object pools recycle
/// only templates whose every component is of such a type. Say so for the exact
/// type, and only when its members are values (numbers, texts, lists, template
/// references, Ref fields read from the template): a Ref field is pointed back
/// into the recycled instance, other pointers would be copied as they are.
///   template <> struct Recyclable<ParticleSystem> : std::true_type {};
template <class T> struct Recyclable : std::false_type {};

/// A checked reference to an object or component: reads as null once the target
/// is destroyed, so a stale reference is detectable instead of a crash.
template <class T> class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}                               // NOLINT
  Ref(T* p);                                           // NOLINT: raw pointers from lookups convert
  Ref(std::shared_ptr<T> p);                           // NOLINT

  /// The target, or null when unset or destroyed.
  T* get() const;
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

private:
  std::weak_ptr<T> p_;
  // The target's address, valid while p_ has not expired: get() checks expiry
  // without taking a reference, so hot loops pay no atomic increments.
  T* raw_ = nullptr;
  // The target's incarnation when the reference was made: an object recycled
  // by a pool is a new object for every reference made to the old one.
  uint32_t incarnation_ = 0;
};

/// Position, rotation (degrees about z, counter-clockwise) and scale, relative to
/// the parent; world values are derived through the parent chain.
class Transform {
public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);

  /// World position, rotation in degrees, and the scale accumulated from the root.
  Vector3 position() const { return parent_ ? WorldPositionThroughParents() : localPosition_; }
  void SetPosition(Vector3 p);
  float rotation() const;
  void SetRotation(float degrees);
  Vector3 lossyScale() const;

  /// Unit vectors of the object's local axes in world space.
  Vector2 up() const;
  Vector2 right() const;
  void SetUp(Vector2 direction);

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const;
  Vector3 InverseTransformDirection(Vector3 world) const;
  void Translate(Vector3 delta) { SetPosition(position() + delta); }

  Transform* parent() const { return parent_; }
  /// Reparents; with worldPositionStays the world pose is kept, otherwise the local.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  /// Moves the object to the end of its parent's children: UI drawn in
  /// hierarchy order then draws it over its siblings.
  void SetAsLastSibling();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  /// A direct or deeper child by path of names ("Panel/Title"), or null.
  Transform* Find(const std::string& path) const;
  int GetSiblingIndex() const;
  Transform* root();

  /// Bumped on every change made through the setters; the physics layer uses it
  /// to tell script moves from its own writes.
  uint32_t version() const { return version_; }

  /// Counts the changes that may move a UI layout: setter calls on watched
  /// transforms (those of rectangles and canvases), reparenting anywhere, and
  /// what the UI layer reports through NoteLayoutChange. Unchanged, a layout
  /// done before would write the same places again.
  static uint64_t layoutChanges() { return layoutChanges_; }
  static void NoteLayoutChange() { ++layoutChanges_; }
  /// Makes this transform's setter calls count as layout changes.
  void WatchLayout() { layoutWatched_ = true; }

private:
  friend class GameObject;
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  friend class Runtime;
  friend class TemplatePools;
  void Touch();
  Vector3 WorldPositionThroughParents() const;
  // Writes done by the physics layer after a step do not count as script moves.
  void SetFromPhysics(Vector2 worldPos, float worldRot);

  GameObject* owner_;
  Vector3 localPosition_;
  float localRotation_ = 0;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint32_t version_ = 0;
  bool layoutWatched_ = false;
  static inline uint64_t layoutChanges_ = 0;
};

/// Base of every component, engine and game alike. Every component can be
/// enabled and disabled; lifecycle hooks are no-ops unless overridden.
class Component : public std::enable_shared_from_this<Component> {
public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;
  /// The registered type name ("Rigidbody2D"), or empty for unregistered types.
  const std::string& TypeName() const { return typeName_; }
  /// Set by the scene loader when it creates the component from a file.
  void SetTypeName(std::string n) { typeName_ = std::move(n); }

  bool enabled() const { return enabled_; }
  /// Enabling runs OnEnable (and Awake/Start as due), disabling runs OnDisable.
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  /// Runs `r` on this component's object; see Routine.h.
  void StartCoroutine(Routine r);
  /// Ends every routine that this component started.
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// Trigger contact with `other`, reported after the physics step to the
  /// components of both objects.
  virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
  virtual void OnTriggerExit2D(Collider2D& other) { (void)other; }
  virtual void OnApplicationFocus(bool focus) { (void)focus; }
  /// The window was minimised or hidden, or the app went to the background
  /// (true); it is shown again or back in the foreground (false).
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}
  /// Called once on a component built for an object pool, before its first
  /// use: makes room now for what a run holds (a particle buffer, say), so
  /// that waking a pooled instance allocates nothing.
  virtual void ReserveForPool() {}

  /// Bumped each time an object pool recycles the component; see Ref.
  uint32_t incarnation() const { return incarnation_; }

protected:
  /// Copies nothing of the base: a component's object, identity and
  /// lifecycle are never assigned. A Recyclable type's own members are copied
  /// by its implicit assignment.
  Component& operator=(const Component&) { return *this; }

private:
  friend class GameObject;
  friend class Runtime;
  friend class SceneLoader;
  friend class TemplatePools;
  GameObject* owner_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;
  bool pendingStart_ = false;
  // Which of the per-step and per-frame hooks the component's type declares
  // (all, unless it was made through NoteHooks): the runtime calls only those.
  bool hasFixedUpdate_ = true, hasUpdate_ = true, hasLateUpdate_ = true;
  template <class T> friend void NoteHooks(Component& c);
  int liveIndex_ = -1;  // slot in the runtime's list of woken components
  uint32_t incarnation_ = 0;
};

/// Notes which per-step and per-frame hooks type T declares, so that the
/// runtime skips the others: a type whose `Update` is Component's own (the
/// member is found in Component) has none to call. Every factory of a
/// component type calls this on what it makes.
template <class T> void NoteHooks(Component& c) {
  using Hook = void (Component::*)();
  c.hasFixedUpdate_ = !std::is_same_v<decltype(&T::FixedUpdate), Hook>;
  c.hasUpdate_ = !std::is_same_v<decltype(&T::Update), Hook>;
  c.hasLateUpdate_ = !std::is_same_v<decltype(&T::LateUpdate), Hook>;
}

namespace detail {
/// Where a class sits inside the objects of other classes, remembered per
/// pair: a fixed table, filled as searches meet new classes, read without a
/// lock from any thread and never allocating. An entry is written once: its
/// offset before its type, which publishes it. A full table leaves the rest
/// to dynamic_cast.
struct CastCache {
  static constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;
  static constexpr size_t kSlots = 128;  // more than the game's component classes
  struct Slot {
    std::atomic<const std::type_info*> type{nullptr};
    std::atomic<std::ptrdiff_t> offset{0};
  };
  Slot slots[kSlots];
};
inline const std::type_info* CastCacheBusy() {
  static const int marker = 0;
  return reinterpret_cast<const std::type_info*>(&marker);
}
}  // namespace detail

/// A component as T (nullptr if it is not one), as dynamic_cast gives it, with
/// the answer remembered per class: where T sits inside an object is fixed by
/// the object's own class, so the cast is worked out once per class, not again
/// for every component of every search (the searches of the controls, the HUD
/// and the markers run every frame over every object).
template <class T> T* ComponentAs(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    if (!c) return nullptr;
    using Cache = detail::CastCache;
    static Cache cache;
    const std::type_info* type = &typeid(*c);
    const size_t start = (reinterpret_cast<uintptr_t>(type) >> 4) % Cache::kSlots;
    for (size_t probe = 0; probe < Cache::kSlots; ++probe) {
      Cache::Slot& slot = cache.slots[(start + probe) % Cache::kSlots];
      const std::type_info* seen = slot.type.load(std::memory_order_acquire);
      if (seen == type) {
        std::ptrdiff_t off = slot.offset.load(std::memory_order_relaxed);
        return off == Cache::kNotOne ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + off);
      }
      if (seen) continue;  // another class, or one being written
      T* t = dynamic_cast<T*>(c);
      const std::type_info* expected = nullptr;
      if (slot.type.compare_exchange_strong(expected, detail::CastCacheBusy(), std::memory_order_relaxed)) {
        slot.offset.store(t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : Cache::kNotOne,
                          std::memory_order_relaxed);
        slot.type.store(type, std::memory_order_release);
      }
      return t;
    }
    return dynamic_cast<T*>(c);
  }
}

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  bool CompareTag(const std::string& t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activation runs Awake (first time), OnEnable and schedules Start over the
  /// subtree; deactivation runs OnDisable and ends the subtree's routines.
  void SetActive(bool active);

  Scene* scene() const { return scene_; }
  /// The runtime the object lives in; null while it is built off-line.
  World* world() const { return world_; }
  /// The same as the runtime (the one kind of world); defined with it.
  Runtime* runtime() const;
  /// Unique for the run; never reused.
  uint64_t id() const { return id_; }
  bool destroyed() const { return destroyed_; }
  /// True once Destroy was called, before the end-of-frame removal.
  bool destroyPending() const { return destroyPending_; }
  /// Bumped each time an object pool recycles the object; see Ref.
  uint32_t incarnation() const { return incarnation_; }

  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  /// Attaches a component; on a live active object it wakes at once.
  template <class T, class... A> T* AddComponent(A&&... args) {
    auto c = std::make_shared<T>(std::forward<A>(args)...);
    NoteHooks<T>(*c);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  void Attach(std::shared_ptr<Component> c);

  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&](T& t) { out.push_back(&t); });
    return out;
  }
  /// Calls f(T&) for each live component of type T, in order, with no list built.
  template <class T, class F> void ForEachComponent(F&& f) const {
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyed_) f(*t);
  }
  /// Depth-first, this object first; inactive objects are skipped unless asked.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children())
      if (auto* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  /// This object first, then its ancestors.
  template <class T> T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

private:
  friend class Runtime;
  friend class SceneLoader;
  friend class Component;
  friend class Transform;
  friend class TemplatePools;
  template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (Transform* ch : transform_.children()) ch->gameObject().CollectInChildren(out, includeInactive);
  }

  Transform transform_;
  std::vector<std::shared_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  World* world_ = nullptr;  // set once the object is live in a runtime
  uint64_t id_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool destroyed_ = false;
  bool dontDestroyOnLoad_ = false;
  uint32_t incarnation_ = 0;
  // The pooled instance this object belongs to, while a pool keeps it.
  PooledInstance* pooled_ = nullptr;
};

template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return owner_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
  return owner_->GetComponentInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

namespace detail {
template <class T> bool IsDead(const T* p) {
  if constexpr (std::is_base_of_v<Component, T>) return p->destroyed();
  else if constexpr (std::is_base_of_v<GameObject, T>) return p->destroyed();
  else return false;
}
template <class T> uint32_t IncarnationOf(const T* p) {
  if constexpr (std::is_base_of_v<Component, T> || std::is_base_of_v<GameObject, T>) return p->incarnation();
  else return 0;
}
template <class T> std::shared_ptr<T> SharedOf(T* p) {
  if (!p) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>)
    return std::static_pointer_cast<T>(static_cast<Component*>(p)->shared_from_this());
  else return std::static_pointer_cast<T>(p->shared_from_this());
}
}  // namespace detail

template <class T> Ref<T>::Ref(T* p) {
  if (p) {
    p_ = detail::SharedOf(p);
    raw_ = p;
    incarnation_ = detail::IncarnationOf(p);
  }
}
template <class T> Ref<T>::Ref(std::shared_ptr<T> p) : p_(p), raw_(p.get()) {
  if (raw_) incarnation_ = detail::IncarnationOf(raw_);
}
// Objects live and die on the game thread only, so an unexpired weak pointer
// cannot expire between the check and the use.
template <class T> T* Ref<T>::get() const {
  if (!raw_ || p_.expired()) return nullptr;
  return detail::IsDead(raw_) || detail::IncarnationOf(raw_) != incarnation_ ? nullptr : raw_;
}

}  // namespace wf
