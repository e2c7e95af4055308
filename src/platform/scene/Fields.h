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
#pragma once
#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace wf {

using Json = nlohmann::json;
class Prefab;
using PrefabRef = std::shared_ptr<const Prefab>;
class LoadContext;

/// Names of an enumeration's values, in order, for scene files:
///   template <> struct EnumNames<BodyType> { static constexpr std::array names{"Dynamic", "Static"}; };
template <class E> struct EnumNames;

/// Reads a value of type T from JSON. On a bad value it calls ctx.Fail and
/// returns false.
template <class T, class Enable = void> struct FieldCodec;

/// Where a loader is while reading: the file, the object and the field, so that
/// an error names all three; and the references still to resolve.
class LoadContext {
public:
  std::string file;
  std::string object;     // object path in the file ("HUD/FuelBar")
  std::string component;  // component type
  std::string field;
  std::string error;      // first error; loading stops at it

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

std::string JsonKind(const Json& j);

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
    auto v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return ctx.Fail("number out of range: " + j.dump());
    out = static_cast<int>(v);
    return true;
  }
};
template <> struct FieldCodec<float> {
  static bool Read(const Json& j, float& out, LoadContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected a number, got " + JsonKind(j));
    out = j.get<float>();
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
template <> struct FieldCodec<Vector2> {
  static bool Read(const Json& j, Vector2& out, LoadContext& ctx);
};
/// [x, y] or [x, y, z] or {"x","y","z"}
template <> struct FieldCodec<Vector3> {
  static bool Read(const Json& j, Vector3& out, LoadContext& ctx);
};
/// "#RRGGBB", "#RRGGBBAA", a name ("white"), or [r, g, b] / [r, g, b, a] in 0..1.
template <> struct FieldCodec<Color> {
  static bool Read(const Json& j, Color& out, LoadContext& ctx);
};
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
    } else if (j.is_number_integer()) {
      auto v = j.get<int64_t>();
      if (v >= 0 && v < static_cast<int64_t>(names.size())) {
        out = static_cast<E>(v);
        return true;
      }
    }
    std::string all;
    for (auto* n : names) all += (all.empty() ? "" : ", ") + std::string(n);
    return ctx.Fail("expected one of " + all + ", got " + j.dump());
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
    if (path.empty()) { out = nullptr; return true; }
    ctx.Defer([&out, path](const LoadContext::Lookup& find, LoadContext& c) {
      GameObject* go = find(path);
      if (!go) return c.Fail("dangling reference: no object '" + path + "' in this file");
      out = go;
      return true;
    }, &out);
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
    if (path.empty()) { out = nullptr; return true; }
    ctx.Defer([&out, path, type, index](const LoadContext::Lookup& find, LoadContext& c) {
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
    }, &out);
    return true;
  }
};

/// A template (prefab): {"prefab": "Prefabs/Boom"} (below Assets/, no extension)
/// or the full path "Assets/Prefabs/Boom.json"; null for none.
template <> struct FieldCodec<PrefabRef> {
  static bool Read(const Json& j, PrefabRef& out, LoadContext& ctx);
};

/// One declared field of a component type.
struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const Json&, LoadContext&)> read;
};

/// The argument an event hook passes to a method: none, or one whole number,
/// number, text or true/false value.
using HookArg = std::variant<std::monostate, int, float, std::string, bool>;
enum class HookArgKind { None, Int, Float, String, Bool };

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

namespace detail {
template <class A> constexpr HookArgKind HookArgKindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) return HookArgKind::Bool;
  else if constexpr (std::is_same_v<D, int>) return HookArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return HookArgKind::Float;
  else if constexpr (std::is_same_v<D, std::string>) return HookArgKind::String;
  else static_assert(sizeof(A) == 0, "hook methods take no argument or one int, float, bool or std::string");
}
}  // namespace detail

/// What a type's Fields() fills in.
template <class T> class FieldList {
public:
  explicit FieldList(std::vector<FieldInfo>& out) : out_(out), methods_(ownMethods_) {}
  FieldList(std::vector<FieldInfo>& out, std::vector<MethodInfo>& methods) : out_(out), methods_(methods) {}
  template <class C, class M> void Add(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "field of another class");
    M T::*m = member;
    Replace({name, [m](Component& c, const Json& j, LoadContext& ctx) {
               return FieldCodec<M>::Read(j, static_cast<T&>(c).*m, ctx);
             }});
  }
  /// A field written through a setter (for values that need work when set).
  template <class V> void AddSetter(const char* name, std::function<void(T&, const V&)> set) {
    Replace({name, [set](Component& c, const Json& j, LoadContext& ctx) {
               V v{};
               if (!FieldCodec<V>::Read(j, v, ctx)) return false;
               set(static_cast<T&>(c), v);
               return true;
             }});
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
      if (e.name == f.name) { e = std::move(f); return; }
    out_.push_back(std::move(f));
  }
  void AddMethod(MethodInfo m) {
    for (auto& e : methods_)
      if (e.name == m.name) { e = std::move(m); return; }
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

  /// Registers T under `name`; T::Fields(FieldList<T>&) declares its fields when
  /// it has one. Registering a name again replaces it.
  template <class T> void Register(const std::string& name) {
    TypeInfo info;
    info.name = name;
    info.create = [] { return std::make_shared<T>(); };
    FieldList<T> list(info.fields, info.methods);
    if constexpr (requires { T::Fields(list); }) T::Fields(list);
    types_[name] = std::move(info);
  }
  const TypeInfo* Find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
  }
  std::vector<std::string> Names() const;

private:
  std::map<std::string, TypeInfo> types_;
};

/// Registers the engine's own component types (physics, camera, drawing).
void RegisterPlatformTypes();

}  // namespace wf
