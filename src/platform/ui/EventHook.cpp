/*
 * Turns a JSON list of calls into hook targets in two stages. While reading, each entry's
 * component type and method are checked against the component registry, and its argument is either
 * parsed from the entry or marked to come from the event. Finding the object is deferred to a
 * callback on the load context, which later resolves the path and fills in the component pointer.
 * A target is therefore complete only once the deferred lookups have run, and the output vector
 * must stay alive and unresized until then.
 */
#include "platform/ui/EventHook.h"

#include "platform/scene/Fields.h"

namespace wf::detail {

namespace {

const char* KindName(HookArgKind k) {
  switch (k) {
    case HookArgKind::None: return "no argument";
    case HookArgKind::Int: return "a whole number";
    case HookArgKind::Float: return "a number";
    case HookArgKind::String: return "a text";
    case HookArgKind::Bool: return "true or false";
  }
  return "?";
}

// Each case reads into a local of the exact type, so `out` is assigned only after a successful
// read.
bool ReadArg(const Json& j, HookArgKind kind, HookArg& out, LoadContext& ctx) {
  switch (kind) {
    case HookArgKind::Int: {
      int v = 0;
      if (!FieldCodec<int>::Read(j, v, ctx)) return false;
      out = v;
      return true;
    }
    case HookArgKind::Float: {
      float v = 0;
      if (!FieldCodec<float>::Read(j, v, ctx)) return false;
      out = v;
      return true;
    }
    case HookArgKind::String: {
      std::string v;
      if (!FieldCodec<std::string>::Read(j, v, ctx)) return false;
      out = v;
      return true;
    }
    case HookArgKind::Bool: {
      bool v = false;
      if (!FieldCodec<bool>::Read(j, v, ctx)) return false;
      out = v;
      return true;
    }
    case HookArgKind::None: break;
  }
  return ctx.Fail("the method takes no argument");
}

}  // namespace

bool ReadHookTargets(const Json& j, std::vector<HookTarget>& out, HookArgKind passes, LoadContext& ctx) {
  out.clear();
  // Null counts as an empty list: it succeeds and leaves `out` cleared.
  if (j.is_null()) return true;
  if (!j.is_array())
    return ctx.Fail("expected a list of calls [{\"object\", \"component\", \"method\"}], got " + JsonKind(j));
  out.resize(j.size());  // sized first: deferred lookups keep element addresses
  const std::string field = ctx.field;
  // The object being loaded is the default target for a call without "object".
  const std::string self = ctx.object;
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    ctx.field = field + "[" + std::to_string(i) + "]";
    if (!e.is_object())
      return ctx.Fail("a call must be an object with \"component\" and \"method\", got " + JsonKind(e));
    for (auto& [key, v] : e.items())
      if (key != "object" && key != "component" && key != "method" && key != "arg" && key != "comment")
        return ctx.Fail("unknown key '" + key + "' of a call (expected object, component, method, arg)");
    auto comp = e.find("component");
    auto meth = e.find("method");
    if (comp == e.end() || !comp->is_string()) return ctx.Fail("a call needs \"component\", a component type name");
    if (meth == e.end() || !meth->is_string()) return ctx.Fail("a call needs \"method\", a method name");
    std::string type = comp->get<std::string>(), method = meth->get<std::string>();
    const TypeInfo* info = ComponentRegistry::Global().Find(type);
    if (!info) return ctx.Fail("unknown component type '" + type + "' in a call");
    const MethodInfo* m = info->Method(method);
    if (!m) {
      std::string known;
      for (auto& mi : info->methods) known += (known.empty() ? "" : ", ") + mi.name;
      return ctx.Fail("'" + type + "' has no method '" + method + "' that hooks can call" +
                      (known.empty() ? std::string(" (it declares none)") : " (it has " + known + ")"));
    }
    HookTarget& t = out[i];
    t.method = type + "." + method;
    t.invoke = m->invoke;
    auto arg = e.find("arg");
    // The event's value is used only when its kind equals the method's. With `passes` Int and no
    // "arg", an Int method gets passValue, while a String method fails and must be given "arg".
    if (m->arg == HookArgKind::None) {
      if (arg != e.end()) return ctx.Fail("'" + t.method + "' takes no argument, but \"arg\" is given");
    } else if (arg == e.end()) {
      if (m->arg != passes) return ctx.Fail("'" + t.method + "' takes " + KindName(m->arg) + ": give it as \"arg\"");
      t.passValue = true;
    } else {
      // Errors inside the argument are located as, for example, "hook[2].arg"; the entry's own
      // name is put back before the result is tested.
      std::string f = ctx.field;
      ctx.field = f + ".arg";
      bool ok = ReadArg(*arg, m->arg, t.arg, ctx);
      ctx.field = f;
      if (!ok) return false;
    }

    std::string path = self;
    if (auto o = e.find("object"); o != e.end()) {
      if (o->is_string()) path = o->get<std::string>();
      else if (o->is_object() && o->contains("ref") && (*o)["ref"].is_string()) path = (*o)["ref"].get<std::string>();
      else return ctx.Fail("\"object\" of a call must be an object path or {\"ref\": path}, got " + JsonKind(*o));
    }
    auto accepts = m->accepts;
    // Runs after this loop has moved on, so path, type and accepts are captured by value; only `t`
    // is a reference, into the presized vector.
    ctx.Defer([&t, path, type, accepts](const LoadContext::Lookup& find, LoadContext& c) {
      GameObject* go = find(path);
      if (!go) return c.Fail("a call names no object '" + path + "' in this file");
      Component* target = FindComponentByType(*go, type);
      // A match by type name comes first; failing that, the first component in the object's order
      // that `accepts` approves is taken.
      if (!target)
        for (auto& candidate : go->components())
          if (accepts(*candidate)) {
            target = candidate.get();
            break;
          }
      // The name match has not been through `accepts` yet, so it is tested here before being
      // stored for `invoke`.
      if (!target || !accepts(*target))
        return c.Fail("a call names object '" + path + "', which has no component '" + type + "'");
      t.component = target;
      return true;
    });
  }
  ctx.field = field;
  return true;
}

}  // namespace wf::detail
