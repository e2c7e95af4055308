// What a component's header needs to declare editor-set fields, without the
// JSON library: the Json name (declared only), template references, the
// codec and enumeration-name templates to specialise, and the arguments of
// event hook methods.
//
// A component header includes this one; the source that registers the type
// (its module's Register.cpp) includes platform/scene/Fields.h, which holds
// the codecs and FieldList, and so does every source that reads or writes
// JSON values. A codec declared in a header takes `const Json&` and is defined
// in a source:
//
//   template <> struct FieldCodec<BezierAnchor> {
//     static bool Read(const Json& j, BezierAnchor& out, LoadContext& ctx);
//   };
#pragma once
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/core/Object.h"

namespace wf {

using Json = nlohmann::json;
class Prefab;
/// A template (prefab) named by a field; null for none.
using PrefabRef = std::shared_ptr<const Prefab>;
class LoadContext;

/// Names of an enumeration's values, in order, for scene files:
///   template <> struct EnumNames<BodyType> { static constexpr std::array names{"Dynamic", "Static"}; };
template <class E> struct EnumNames;

/// Reads a value of type T from JSON. On a bad value it calls ctx.Fail and
/// returns false. The codecs of the engine's value types are in Fields.h.
template <class T, class Enable = void> struct FieldCodec;

/// The argument an event hook passes to a method: none, or one whole number,
/// number, text or true/false value.
using HookArg = std::variant<std::monostate, int, float, std::string, bool>;
enum class HookArgKind { None, Int, Float, String, Bool };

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

}  // namespace wf
