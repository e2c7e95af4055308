// Editor-set fields: how a component type declares the values that level
// designers set per object in scene and template files.
//
// Every component type declares its fields once, by the names the game uses:
//
//   class Engine : public Component {
//     float FuelConsumptionRatio = 10;
//     Ref<GameObject> _fx;
//     template <class F> static void Fields(F& f) {
//       f.Add("FuelConsumptionRatio", &Engine::FuelConsumptionRatio);
//       f.Add("_fx", &Engine::_fx);
//     }
//   };
//   ComponentRegistry::Global().Register<Engine>("Engine");
//
// A derived type calls its base's Fields first. Values are read by FieldCodec<T>;
// references to objects, components and templates are resolved after the whole
// file is built, so they may point forwards.
//
// This header holds the codecs and the registry and includes the whole JSON
// library: include it in sources that register types or read values. A
// component's header needs only platform/scene/FieldsFwd.h.
#pragma once
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/scene/TemplatePools.h"

namespace wf {

/// Where a loader is while reading: the file, the object and the field, so that
/// an error names all three; and the references still to resolve.
class LoadContext {
public:
  std::string file;
  std::string object;     // object path in the file ("HUD/FuelBar")
  std::string component;  // component type
  std::string field;
  std::string error;  // first error; loading stops at it

  /// Records the error with the current location and returns false.
  bool Fail(const std::string& message);
  /// A reference to resolve once every object of the file exists. The lookup
  /// finds an object by path (or id) in the reference's own file.
  using Lookup = std::function<GameObject*(const std::string& path)>;
  void Defer(std::function<bool(const Lookup&, LoadContext&)> resolve, const void* target = nullptr);
  /// Drops the references still to resolve into `target`: a placement's
  /// override (null or another reference) replaces what the template set.
  void Forget(const void* target);

  // Loader internals.
  struct Pending {
    std::function<bool(const Lookup&, LoadContext&)> resolve;
    std::string file, object, component, field;
    int scope;
    const void* target = nullptr;  // the field written, when known
  };
  std::vector<Pending> pending;
  int scope = 0;
  std::function<PrefabRef(const std::string& ref, std::string& error)> loadPrefab;
};

/// What a value is, for messages ("the number 3", "the text \"abc\"", "a list"),
/// short however long the value is.
std::string JsonKind(const Json& j);
/// The value as JSON text for messages, cut to its first `max` characters.
std::string JsonBrief(const Json& j, size_t max = 60);

/// Limits that every scene and template file keeps, so that no file can exhaust
/// the game (docs/scene-format.md lists them for level designers).
struct SceneLimits {
  /// Lists and objects inside one another in one file.
  static constexpr int kMaxJsonDepth = 100;
  /// Objects inside objects ("children"), counted over placed templates too.
  static constexpr int kMaxObjectDepth = 40;
  /// Templates placing templates, in files and when created at run time.
  static constexpr int kMaxTemplateDepth = 16;
  /// Objects that one file builds, with every template it places.
  static constexpr int kMaxObjects = 20000;
  /// Largest magnitude of any number a field takes.
  static constexpr double kMaxNumber = 1e9;
  /// Largest magnitude of a position coordinate, world units (UI: pixels).
  static constexpr float kMaxCoordinate = 1e6f;
  /// Largest magnitude of a scale factor.
  static constexpr float kMaxScale = 1e4f;
};

/// A number that fits a float and stays within SceneLimits::kMaxNumber.
bool JsonToFloat(const Json& j, float& out);
/// A whole number that fits in 64 bits.
bool JsonToInt64(const Json& j, int64_t& out);

template <> struct FieldCodec<bool> {
  static bool Read(const Json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail("expected true or false, got " + JsonKind(j));
    out = j.get<bool>();
    return true;
  }
};
template <> struct FieldCodec<int> {
  static bool Read(const Json& j, int& out, LoadContext& ctx) {
    if (!j.is_number_integer()) return ctx.Fail("expected a whole number, got " + JsonKind(j));
    int64_t v = 0;
    if (!JsonToInt64(j, v) || v < INT32_MIN || v > INT32_MAX) return ctx.Fail("number out of range: " + JsonBrief(j));
    out = static_cast<int>(v);
    return true;
  }
};
template <> struct FieldCodec<float> {
  static bool Read(const Json& j, float& out, LoadContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected a number, got " + JsonKind(j));
    if (!JsonToFloat(j, out)) return ctx.Fail("number out of range (at most 1e9 either way): " + JsonBrief(j));
    return true;
  }
};
template <> struct FieldCodec<std::string> {
  static bool Read(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected a text, got " + JsonKind(j));
    out = j.get<std::string>();
    return true;
  }
};
/// [x, y] or {"x":…, "y":…}
template <> struct FieldCodec<Vector2> { static bool Read(const Json& j, Vector2& out, LoadContext& ctx); };
/// [x, y] or [x, y, z] or {"x","y","z"}
template <> struct FieldCodec<Vector3> { static bool Read(const Json& j, Vector3& out, LoadContext& ctx); };
/// "#RRGGBB", "#RRGGBBAA", a name ("white"), or [r, g, b] / [r, g, b, a] in 0..1.
template <> struct FieldCodec<Color> { static bool Read(const Json& j, Color& out, LoadContext& ctx); };
bool ParseColor(const std::string& text, Color& out);

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const Json& j, E& out, LoadContext& ctx) {
    const auto& names = EnumNames<E>::names;
    if (j.is_string()) {
      auto s = j.get<std::string>();
      for (size_t i = 0; i < names.size(); ++i)
        if (s == names[i]) {
          out = static_cast<E>(i);
          return true;
        }
    } else if (int64_t v = -1; j.is_number_integer() && JsonToInt64(j, v)) {
      if (v >= 0 && v < static_cast<int64_t>(names.size())) {
        out = static_cast<E>(v);
        return true;
      }
    }
    std::string all;
    for (auto* n : names) all += (all.empty() ? "" : ", ") + std::string(n);
    return ctx.Fail("expected one of " + all + ", got " + JsonBrief(j));
  }
};

template <class T> struct FieldCodec<std::vector<T>> {
  static bool Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("expected a list, got " + JsonKind(j));
    out.clear();
    out.resize(j.size());  // sized first: deferred references keep element addresses
    for (size_t i = 0; i < j.size(); ++i) {
      std::string f = ctx.field;
      ctx.field = f + "[" + std::to_string(i) + "]";
      bool ok = FieldCodec<T>::Read(j[i], out[i], ctx);
      ctx.field = f;
      if (!ok) return false;
    }
    return true;
  }
};

namespace detail {
bool ReadRefTarget(const Json& j, std::string& path, std::string& componentType, LoadContext& ctx);
/// Also reads the optional "index" (default 0) that picks among several components.
bool ReadRefTarget(const Json& j, std::string& path, std::string& componentType, int& index, LoadContext& ctx);
Component* FindComponentByType(GameObject& go, const std::string& type, int index = 0);
}  // namespace detail

/// A reference to an object of the same file: {"ref": "Path/To/Object"} or null.
template <> struct FieldCodec<Ref<GameObject>> {
  static bool Read(const Json& j, Ref<GameObject>& out, LoadContext& ctx) {
    std::string path, type;
    if (!detail::ReadRefTarget(j, path, type, ctx)) return false;
    ctx.Forget(&out);
    if (path.empty()) {
      out = nullptr;
      return true;
    }
    ctx.Defer(
        [&out, path](const LoadContext::Lookup& find, LoadContext& c) {
          GameObject* go = find(path);
          if (!go) return c.Fail("dangling reference: no object '" + path + "' in this file");
          out = go;
          return true;
        },
        &out);
    return true;
  }
};

/// A reference to a component: {"ref": "Object"} takes the object's first
/// component of the field's type; {"ref": "Object", "component": "Type"} names
/// it; "index": n takes the n-th (from 0) of those, for an object that carries
/// several (the ship's three tanks).
template <class T> struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static bool Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
    std::string path, type;
    int index = 0;
    if (!detail::ReadRefTarget(j, path, type, index, ctx)) return false;
    ctx.Forget(&out);
    if (path.empty()) {
      out = nullptr;
      return true;
    }
    ctx.Defer(
        [&out, path, type, index](const LoadContext::Lookup& find, LoadContext& c) {
          GameObject* go = find(path);
          if (!go) return c.Fail("dangling reference: no object '" + path + "' in this file");
          T* comp = nullptr;
          if (!type.empty()) {
            comp = dynamic_cast<T*>(detail::FindComponentByType(*go, type, index));
          } else {
            std::vector<T*> all = go->GetComponents<T>();
            if (index < static_cast<int>(all.size())) comp = all[static_cast<size_t>(index)];
          }
          if (!comp)
            return c.Fail("dangling reference: object '" + path + "' has no " +
                          (index > 0 ? "component number " + std::to_string(index) + " of " : std::string()) +
                          (type.empty() ? std::string("the field's type") : "type '" + type + "'"));
          out = comp;
          return true;
        },
        &out);
    return true;
  }
};

/// A template (prefab): {"prefab": "Prefabs/Boom"} (below Assets/, no extension)
/// or the full path "Assets/Prefabs/Boom.json"; null for none.
template <> struct FieldCodec<PrefabRef> { static bool Read(const Json& j, PrefabRef& out, LoadContext& ctx); };

/// Allowed values of one field, beyond its kind: a number's range (every part
/// of a vector), a list's length.
struct FieldLimits {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  size_t maxCount = std::numeric_limits<size_t>::max();
  bool hasRange() const {
    return min > -std::numeric_limits<double>::infinity() || max < std::numeric_limits<double>::infinity();
  }
};

/// One declared field of a component type.
struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const Json&, LoadContext&)> read;
  std::shared_ptr<FieldLimits> limits;
};

/// Chained on a field's declaration to limit its values:
///   f.Add("MaxStars", &Starfield::MaxStars).Range(0, 5000);
///   f.Add("anchors", &BezierPath::anchors).MaxCount(1000);
class FieldOptions {
public:
  explicit FieldOptions(std::shared_ptr<FieldLimits> limits) : limits_(std::move(limits)) {}
  /// A number (each part of a vector) from `min` to `max`, both included.
  FieldOptions& Range(double min, double max) {
    limits_->min = min;
    limits_->max = max;
    return *this;
  }
  /// A list of at most `count` entries.
  FieldOptions& MaxCount(size_t count) {
    limits_->maxCount = count;
    return *this;
  }

private:
  std::shared_ptr<FieldLimits> limits_;
};

namespace detail {
template <class M> struct IsList : std::false_type {};
template <class E, class A> struct IsList<std::vector<E, A>> : std::true_type {};
template <class M> constexpr bool kRangeChecked =
    (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) || std::is_same_v<M, Vector2> || std::is_same_v<M, Vector3>;
template <class M> bool WithinLimits(const M& v, const FieldLimits& l) {
  auto in = [&](double x) { return x >= l.min && x <= l.max; };
  if constexpr (std::is_same_v<M, Vector2>) return in(v.x) && in(v.y);
  else if constexpr (std::is_same_v<M, Vector3>) return in(v.x) && in(v.y) && in(v.z);
  else return in(static_cast<double>(v));
}
std::string RangeText(const FieldLimits& l);
/// Reads a field's value through its codec and checks it against its limits;
/// the field keeps its old value when the new one is refused.
template <class M> bool ReadLimited(const Json& j, M& slot, const FieldLimits& l, LoadContext& ctx) {
  if constexpr (IsList<M>::value) {
    if (j.is_array() && j.size() > l.maxCount)
      return ctx.Fail("at most " + std::to_string(l.maxCount) + " entries, got " + std::to_string(j.size()));
  }
  if constexpr (kRangeChecked<M>) {
    if (l.hasRange()) {
      M v = slot;
      if (!FieldCodec<M>::Read(j, v, ctx)) return false;
      if (!WithinLimits(v, l)) return ctx.Fail("must be " + RangeText(l) + ", got " + JsonBrief(j));
      slot = v;
      return true;
    }
  }
  return FieldCodec<M>::Read(j, slot, ctx);
}
}  // namespace detail

/// A method that event hooks in scene files may call ("ShowVictoryScreen").
struct MethodInfo {
  std::string name;
  HookArgKind arg = HookArgKind::None;
  /// True when `c` is of the declaring type (or derived from it).
  std::function<bool(Component&)> accepts;
  /// Calls the method on `c`, which `accepts` must have approved; `a` holds a
  /// value of the kind `arg` names.
  std::function<void(Component&, const HookArg&)> invoke;
};

/// What a type's Fields() fills in.
template <class T> class FieldList {
public:
  explicit FieldList(std::vector<FieldInfo>& out) : out_(out), methods_(ownMethods_) {}
  FieldList(std::vector<FieldInfo>& out, std::vector<MethodInfo>& methods) : out_(out), methods_(methods) {}
  template <class C, class M> FieldOptions Add(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "field of another class");
    M T::*m = member;
    auto limits = std::make_shared<FieldLimits>();
    Replace({name,
             [m, limits](Component& c, const Json& j, LoadContext& ctx) {
               return detail::ReadLimited<M>(j, static_cast<T&>(c).*m, *limits, ctx);
             },
             limits});
    return FieldOptions(limits);
  }
  /// A field written through a setter (for values that need work when set).
  template <class V> FieldOptions AddSetter(const char* name, std::function<void(T&, const V&)> set) {
    auto limits = std::make_shared<FieldLimits>();
    Replace({name,
             [set, limits](Component& c, const Json& j, LoadContext& ctx) {
               V v{};
               if (!detail::ReadLimited<V>(j, v, *limits, ctx)) return false;
               set(static_cast<T&>(c), v);
               return true;
             },
             limits});
    return FieldOptions(limits);
  }

  /// A method that event hooks may call: `void M()` or `void M(arg)` with an
  /// int, float, bool or std::string argument; a result is ignored.
  template <class C, class R> void Method(const char* name, R (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>, "method of another class");
    AddMethod({name, HookArgKind::None, Accepts(),
               [method](Component& c, const HookArg&) { (static_cast<T&>(c).*method)(); }});
  }
  template <class C, class R, class A> void Method(const char* name, R (C::*method)(A)) {
    static_assert(std::is_base_of_v<C, T>, "method of another class");
    using D = std::decay_t<A>;
    AddMethod({name, detail::HookArgKindOf<A>(), Accepts(), [method](Component& c, const HookArg& a) {
                 const D* v = std::get_if<D>(&a);
                 (static_cast<T&>(c).*method)(v ? *v : D{});
               }});
  }
  template <class C, class R> void Method(const char* name, R (C::*method)() const) {
    static_assert(std::is_base_of_v<C, T>, "method of another class");
    AddMethod({name, HookArgKind::None, Accepts(),
               [method](Component& c, const HookArg&) { (static_cast<T&>(c).*method)(); }});
  }

private:
  static std::function<bool(Component&)> Accepts() {
    return [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; };
  }
  // A derived type may re-declare a base field with other handling.
  void Replace(FieldInfo f) {
    for (auto& e : out_)
      if (e.name == f.name) {
        e = std::move(f);
        return;
      }
    out_.push_back(std::move(f));
  }
  void AddMethod(MethodInfo m) {
    for (auto& e : methods_)
      if (e.name == m.name) {
        e = std::move(m);
        return;
      }
    methods_.push_back(std::move(m));
  }
  std::vector<FieldInfo>& out_;
  std::vector<MethodInfo> ownMethods_;
  std::vector<MethodInfo>& methods_;
};

struct TypeInfo {
  std::string name;
  std::function<std::shared_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  /// Methods that event hooks may call, declared with FieldList::Method.
  std::vector<MethodInfo> methods;
  /// One of the engine's own components (physics, drawing, UI, animation,
  /// paths, cameras...) rather than one of the game's scripts.
  bool engine = false;
  /// Resets a component of this type to another's state (Recyclable types
  /// only; null for the others): what the object pools need.
  RecycleFn recycle = nullptr;
  const FieldInfo* Field(const std::string& n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const MethodInfo* Method(const std::string& n) const {
    for (auto& m : methods)
      if (m.name == n) return &m;
    return nullptr;
  }
};

/// Component types that scene files may name.
class ComponentRegistry {
public:
  static ComponentRegistry& Global();

  enum class Kind { Game, Engine };

  /// Registers T under `name`; T::Fields(FieldList<T>&) declares its fields when
  /// it has one. Registering a name again replaces it. Types registered while
  /// RegisterPlatformTypes runs are the engine's own unless told otherwise.
  template <class T> void Register(const std::string& name) {
    Register<T>(name, registeringEngine_ ? Kind::Engine : Kind::Game);
  }
  template <class T> void Register(const std::string& name, Kind kind) {
    TypeInfo info;
    info.name = name;
    info.create = [] {
      auto c = std::make_shared<T>();
      NoteHooks<T>(*c);
      return c;
    };
    info.engine = kind == Kind::Engine;
    if constexpr (Recyclable<T>::value) info.recycle = &RecycleComponent<T>;
    FieldList<T> list(info.fields, info.methods);
    if constexpr (requires { T::Fields(list); }) T::Fields(list);
    types_[name] = std::move(info);
    byType_[std::type_index(typeid(T))] = name;
  }
  const TypeInfo* Find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
  }
  /// The registration of the component's own (most derived) type, or null.
  const TypeInfo* Find(const Component& c) const;
  /// True for the engine's own components; a type registered by the game, or
  /// not registered at all, is a game script.
  bool IsEngineComponent(const Component& c) const;
  std::vector<std::string> Names() const;

  /// While alive, registrations are of engine types (RegisterPlatformTypes).
  class EngineScope {
  public:
    explicit EngineScope(ComponentRegistry& r) : r_(r), was_(r.registeringEngine_) { r_.registeringEngine_ = true; }
    ~EngineScope() { r_.registeringEngine_ = was_; }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

  private:
    ComponentRegistry& r_;
    bool was_;
  };

private:
  std::map<std::string, TypeInfo> types_;
  std::map<std::type_index, std::string> byType_;
  bool registeringEngine_ = false;
};

/// Registers the engine's own component types (physics, camera, drawing...).
/// Defined with the hosts, which sit above every engine module.
void RegisterPlatformTypes();

}  // namespace wf
