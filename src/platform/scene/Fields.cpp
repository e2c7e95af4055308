/*
 * Turns JSON values into typed field values and words the errors when a value does not fit. The
 * codecs check shape first and range second, and report through LoadContext::Fail, whose false
 * result they pass straight up to stop the load. References are only parsed to a path, type and
 * index here; the lookup itself waits in the context's pending list until the objects exist. The
 * registry part maps a live component back to its registration by way of its C++ type and its
 * registered name.
 */
#include "platform/scene/Fields.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace wf {

bool LoadContext::Fail(const std::string& message) {
  if (!error.empty()) return false;  // the first error is the one reported
  // A place deep in a file is named by its first steps only.
  auto cut = [](const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) + "..." : s; };
  std::string where = file + ":";
  // Each part added ends in a comma, and the last character is turned into a colon at the end, so
  // any part may be missing. With only object and field set the prefix reads "a.json: object
  // 'HUD', field 'x':".
  if (!object.empty()) where += " object '" + cut(object, 120) + "',";
  if (!component.empty()) where += " component '" + cut(component, 60) + "',";
  if (!field.empty()) where += " field '" + cut(field, 80) + "',";
  where.back() = ':';
  error = where + " " + message;
  return false;
}

// The location and scope are copied into the entry because the context's own members change as
// reading goes on, and a later error must still name the place where the reference was written.
void LoadContext::Defer(std::function<bool(const Lookup&, LoadContext&)> resolve, const void* target) {
  pending.push_back({std::move(resolve), file, object, component, field, scope, target});
}

// Without this, a reference queued earlier for the same field would still run later and overwrite
// the newer value, even a null. Entries deferred without a target hold null here, so passing null
// would drop all of those.
void LoadContext::Forget(const void* target) {
  std::erase_if(pending, [target](const Pending& p) { return p.target == target; });
}

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a true/false value";
    case Json::value_t::string: return "the text " + JsonBrief(j);
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + JsonBrief(j);
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unexpected value";
  }
}

std::string JsonBrief(const Json& j, size_t max) {
  std::string text;
  switch (j.type()) {
    case Json::value_t::array: text = j.empty() ? "[]" : "[...] (" + std::to_string(j.size()) + " entries)"; break;
    case Json::value_t::object: text = j.empty() ? "{}" : "{...} (" + std::to_string(j.size()) + " keys)"; break;
    // The replace handler substitutes invalid UTF-8; the library's default handler would throw
    // while an error message is being built.
    default:
      // Flat values only: dumping a deeply nested value would recurse as deep.
      text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  if (text.size() > max) text = text.substr(0, max) + "...";
  return text;
}

bool JsonToFloat(const Json& j, float& out) {
  double v = 0;
  if (j.is_number_float()) v = j.get<double>();
  else if (j.is_number_unsigned()) v = static_cast<double>(j.get<uint64_t>());
  else if (j.is_number_integer()) v = static_cast<double>(j.get<int64_t>());
  else return false;
  // The range is checked while the value is still a double, since converting a double beyond
  // float's range is undefined. On refusal `out` is left as it was.
  if (!std::isfinite(v) || std::fabs(v) > SceneLimits::kMaxNumber) return false;
  out = static_cast<float>(v);
  return true;
}

bool JsonToInt64(const Json& j, int64_t& out) {
  // Unsigned must be tested first: the library's is_number_integer is also true for unsigned
  // values, and reading one above INT64_MAX as signed would give a wrong number instead of a
  // refusal.
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (j.is_number_integer()) {
    out = j.get<int64_t>();
    return true;
  }
  return false;
}

namespace detail {
// Expects at least one finite limit, which ReadLimited ensures by checking hasRange first.
// Range(0, 5000) gives "from 0 to 5000"; an infinite side is left out of the text.
std::string RangeText(const FieldLimits& l) {
  auto num = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return std::string(buf);
  };
  if (l.min > -std::numeric_limits<double>::infinity() && l.max < std::numeric_limits<double>::infinity())
    return "from " + num(l.min) + " to " + num(l.max);
  if (l.max < std::numeric_limits<double>::infinity()) return "at most " + num(l.max);
  return "at least " + num(l.min);
}
}  // namespace detail

namespace {
// Reads the numbers of a vector or colour, all or nothing.
template <size_t N>
bool ReadNumbers(const Json& j, std::array<float, N>& out, size_t count, LoadContext& ctx, const char* expected) {
  // The caller has already checked that `j` is a list of at least `count` entries and that `count`
  // fits the array. Slots past `count` keep what the caller put there, which is how defaults for z
  // and alpha survive.
  for (size_t i = 0; i < count; ++i) {
    const Json& v = j[i];
    if (!v.is_number()) return ctx.Fail(std::string("expected ") + expected + ", got " + JsonKind(j));
    if (!JsonToFloat(v, out[i])) return ctx.Fail("number out of range (at most 1e9 either way): " + JsonBrief(v));
  }
  return true;
}
bool ReadXyz(const Json& j, std::array<float, 3>& out, bool withZ, LoadContext& ctx, const char* expected) {
  const char* keys[] = {"x", "y", "z"};
  for (size_t i = 0; i < (withZ ? 3u : 2u); ++i) {
    auto it = j.find(keys[i]);
    if (it == j.end()) {
      // Only z may be absent; it then stays at the zero the caller's array started with.
      if (i == 2) continue;
      return ctx.Fail(std::string("expected ") + expected + ", got " + JsonKind(j));
    }
    if (!it->is_number()) return ctx.Fail(std::string("expected ") + expected + ", got " + JsonKind(j));
    if (!JsonToFloat(*it, out[i])) return ctx.Fail("number out of range (at most 1e9 either way): " + JsonBrief(*it));
  }
  return true;
}
}  // namespace

bool FieldCodec<Vector2>::Read(const Json& j, Vector2& out, LoadContext& ctx) {
  // Numbers are gathered in a local array first, so [1, "a"] fails on its second entry without
  // having changed the x of `out`.
  std::array<float, 3> v{};
  if (j.is_array() && j.size() == 2) {
    if (!ReadNumbers(j, v, 2, ctx, "[x, y]")) return false;
    out = {v[0], v[1]};
    return true;
  }
  if (j.is_object() && j.contains("x") && j.contains("y")) {
    if (!ReadXyz(j, v, false, ctx, "[x, y]")) return false;
    out = {v[0], v[1]};
    return true;
  }
  return ctx.Fail("expected [x, y], got " + JsonKind(j));
}

bool FieldCodec<Vector3>::Read(const Json& j, Vector3& out, LoadContext& ctx) {
  std::array<float, 3> v{};
  if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
    if (!ReadNumbers(j, v, j.size(), ctx, "[x, y] or [x, y, z]")) return false;
    out = {v[0], v[1], v[2]};
    return true;
  }
  if (j.is_object() && j.contains("x") && j.contains("y")) {
    if (!ReadXyz(j, v, true, ctx, "[x, y] or [x, y, z]")) return false;
    out = {v[0], v[1], v[2]};
    return true;
  }
  return ctx.Fail("expected [x, y] or [x, y, z], got " + JsonKind(j));
}

bool ParseColor(const std::string& s, Color& out) {
  if (!s.empty() && s[0] == '#') {
    // One '#' plus six or eight digits. The odd length also guarantees that s[i + 1] exists in the
    // loop below, which reads digits in pairs.
    if (s.size() != 7 && s.size() != 9) return false;
    auto digit = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 1; i < s.size(); i += 2) {
      int hi = digit(s[i]), lo = digit(s[i + 1]);
      if (hi < 0 || lo < 0) return false;
      // i takes the values 1, 3, 5 and 7, so i / 2 gives slots 0 to 3. "#FF8000" yields 255, 128,
      // 0, which become 1, about 0.502 and 0, with alpha 1.
      bytes[i / 2] = hi * 16 + lo;
    }
    auto level = [](int b) { return static_cast<float>(b) / 255.0f; };
    out = {level(bytes[0]), level(bytes[1]), level(bytes[2]), s.size() == 9 ? level(bytes[3]) : 1.0f};
    return true;
  }
  struct Named {
    const char* name;
    Color c;
  };
  static const Named named[] = {{"white", Color::white()}, {"black", Color::black()}, {"red", Color::red()},
                                {"green", Color::green()}, {"blue", Color::blue()},   {"yellow", Color::yellow()},
                                {"gray", Color::gray()},   {"grey", Color::gray()},   {"clear", Color::clear()},
                                {"cyan", {0, 1, 1, 1}},    {"magenta", {1, 0, 1, 1}}, {"orange", {1, 0.5f, 0, 1}}};
  // Names match exactly, including case, so "Red" is refused.
  for (auto& n : named)
    if (s == n.name) {
      out = n.c;
      return true;
    }
  return false;
}

bool FieldCodec<Color>::Read(const Json& j, Color& out, LoadContext& ctx) {
  if (j.is_string()) {
    if (ParseColor(j.get<std::string>(), out)) return true;
    return ctx.Fail("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or a colour name, got " + JsonBrief(j));
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so a list of three numbers gives an opaque colour.
    std::array<float, 4> v{0, 0, 0, 1};
    if (!ReadNumbers(j, v, j.size(), ctx, "a colour \"#RRGGBB\" or [r, g, b, a]")) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }
  return ctx.Fail("expected a colour \"#RRGGBB\" or [r, g, b, a], got " + JsonKind(j));
}

namespace detail {
bool ReadRefTarget(const Json& j, std::string& path, std::string& componentType, LoadContext& ctx) {
  path.clear();
  componentType.clear();
  // Null succeeds with an empty path, and callers take the empty path to mean "no reference".
  if (j.is_null()) return true;
  if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
    path = j["ref"].get<std::string>();
    if (auto c = j.find("component"); c != j.end()) {
      if (!c->is_string()) return ctx.Fail("\"component\" of a reference must be a type name");
      componentType = c->get<std::string>();
    }
    // An empty "ref" has to be an error here, because callers could not tell it from null.
    if (path.empty()) return ctx.Fail("a reference needs an object path in \"ref\"");
    return true;
  }
  return ctx.Fail("expected a reference {\"ref\": \"Object/Path\"} or null, got " + JsonKind(j));
}

bool ReadRefTarget(const Json& j, std::string& path, std::string& componentType, int& index, LoadContext& ctx) {
  index = 0;
  if (!ReadRefTarget(j, path, componentType, ctx)) return false;
  if (j.is_object()) {
    if (auto i = j.find("index"); i != j.end()) {
      int64_t v = -1;
      // A number written as 2.0 is stored as a float and is refused too. The upper bound also
      // keeps the cast to int below within range.
      if (!i->is_number_integer() || !JsonToInt64(*i, v) || v < 0 || v > 100000)
        return ctx.Fail("\"index\" of a reference must be a whole number from 0 to 100000, got " + JsonBrief(*i));
      index = static_cast<int>(v);
    }
  }
  return true;
}

Component* FindComponentByType(GameObject& go, const std::string& type, int index) {
  // The index is decremented only when the type name matches, so it counts matches and not
  // components. For types A, B, A with type "A" and index 1, the first A lowers it to 0 and the
  // third component is returned. The name must be the component's own; a base type's name does not
  // match.
  for (auto& c : go.components())
    if (c->TypeName() == type && index-- == 0) return c.get();
  return nullptr;
}
}  // namespace detail

bool FieldCodec<PrefabRef>::Read(const Json& j, PrefabRef& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  std::string ref;
  if (j.is_object() && j.contains("prefab") && j["prefab"].is_string()) ref = j["prefab"].get<std::string>();
  else if (j.is_string()) ref = j.get<std::string>();
  else return ctx.Fail("expected a template {\"prefab\": \"Prefabs/Name\"} or null, got " + JsonKind(j));
  std::string err;
  // With no loader set, this ends in the "not found" error below. `out` is assigned before the
  // check, so it is null after a failed load.
  out = ctx.loadPrefab ? ctx.loadPrefab(ref, err) : nullptr;
  if (!out) return ctx.Fail(err.empty() ? "template '" + ref + "' not found" : err);
  return true;
}

ComponentRegistry& ComponentRegistry::Global() {
  // Built on the first call, so types can be registered during static initialisation whatever the
  // order of the source files.
  static ComponentRegistry r;
  return r;
}

const TypeInfo* ComponentRegistry::Find(const Component& c) const {
  // typeid on a reference to a polymorphic object gives its most derived type, so a subclass that
  // was not registered itself is not found under its base. The second lookup goes by name and
  // therefore sees the latest registration under that name.
  auto it = byType_.find(std::type_index(typeid(c)));
  return it == byType_.end() ? nullptr : Find(it->second);
}

bool ComponentRegistry::IsEngineComponent(const Component& c) const {
  const TypeInfo* info = Find(c);
  return info && info->engine;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  // The map is ordered by key, so the names come out sorted.
  for (auto& [n, t] : types_) out.push_back(n);
  return out;
}

}  // namespace wf
