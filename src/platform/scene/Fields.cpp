#include "platform/scene/Fields.h"

#include <cctype>

namespace wf {

bool LoadContext::Fail(const std::string& message) {
  if (!error.empty()) return false;  // the first error is the one reported
  std::string where = file + ":";
  if (!object.empty()) where += " object '" + object + "',";
  if (!component.empty()) where += " component '" + component + "',";
  if (!field.empty()) where += " field '" + field + "',";
  where.back() = ':';
  error = where + " " + message;
  return false;
}

void LoadContext::Defer(std::function<bool(const Lookup&, LoadContext&)> resolve, const void* target) {
  pending.push_back({std::move(resolve), file, object, component, field, scope, target});
}

void LoadContext::Forget(const void* target) {
  std::erase_if(pending, [target](const Pending& p) { return p.target == target; });
}

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a true/false value";
    case Json::value_t::string: return "the text " + j.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + j.dump();
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unexpected value";
  }
}

bool FieldCodec<Vector2>::Read(const Json& j, Vector2& out, LoadContext& ctx) {
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
  }
  if (j.is_object() && j.contains("x") && j.contains("y") && j["x"].is_number() && j["y"].is_number()) {
    out = {j["x"].get<float>(), j["y"].get<float>()};
    return true;
  }
  return ctx.Fail("expected [x, y], got " + JsonKind(j));
}

bool FieldCodec<Vector3>::Read(const Json& j, Vector3& out, LoadContext& ctx) {
  if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
    bool ok = true;
    for (auto& v : j) ok = ok && v.is_number();
    if (ok) {
      out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
      return true;
    }
  }
  if (j.is_object() && j.contains("x") && j.contains("y") && j["x"].is_number() && j["y"].is_number()) {
    out = {j["x"].get<float>(), j["y"].get<float>(), j.value("z", 0.0f)};
    return true;
  }
  return ctx.Fail("expected [x, y] or [x, y, z], got " + JsonKind(j));
}

bool ParseColor(const std::string& s, Color& out) {
  struct Named { const char* name; Color c; };
  static const Named named[] = {{"white", Color::white()}, {"black", Color::black()}, {"red", Color::red()},
                                {"green", Color::green()}, {"blue", Color::blue()},   {"yellow", Color::yellow()},
                                {"gray", Color::gray()},   {"grey", Color::gray()},   {"clear", Color::clear()},
                                {"cyan", {0, 1, 1, 1}},    {"magenta", {1, 0, 1, 1}}, {"orange", {1, 0.5f, 0, 1}}};
  for (auto& n : named)
    if (s == n.name) { out = n.c; return true; }
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
  out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
  return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& out, LoadContext& ctx) {
  if (j.is_string()) {
    if (ParseColor(j.get<std::string>(), out)) return true;
    return ctx.Fail("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or a colour name, got " + j.dump());
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    bool ok = true;
    for (auto& v : j) ok = ok && v.is_number();
    if (ok) {
      out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
      return true;
    }
  }
  return ctx.Fail("expected a colour \"#RRGGBB\" or [r, g, b, a], got " + JsonKind(j));
}

namespace detail {
bool ReadRefTarget(const Json& j, std::string& path, std::string& componentType, LoadContext& ctx) {
  path.clear();
  componentType.clear();
  if (j.is_null()) return true;
  if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
    path = j["ref"].get<std::string>();
    if (auto c = j.find("component"); c != j.end()) {
      if (!c->is_string()) return ctx.Fail("\"component\" of a reference must be a type name");
      componentType = c->get<std::string>();
    }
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
      if (!i->is_number_integer() || i->get<int>() < 0)
        return ctx.Fail("\"index\" of a reference must be a whole number from 0, got " + i->dump());
      index = i->get<int>();
    }
  }
  return true;
}

Component* FindComponentByType(GameObject& go, const std::string& type, int index) {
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
  out = ctx.loadPrefab ? ctx.loadPrefab(ref, err) : nullptr;
  if (!out) return ctx.Fail(err.empty() ? "template '" + ref + "' not found" : err);
  return true;
}

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry r;
  return r;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [n, t] : types_) out.push_back(n);
  return out;
}

}  // namespace wf
