#include "platform/scene/SceneLoader.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <list>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/scene/QuickJson.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/TemplatePools.h"

namespace fs = std::filesystem;

namespace wf {

namespace {

constexpr int kMaxTemplateDepth = SceneLimits::kMaxTemplateDepth;

bool ReadFile(const std::string& file, std::string& text) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  text.clear();
  char buf[16384];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Template files parsed before in this process, by their full path, with what
// parsing gave. The game's own files do not change while it runs, so placing a
// template in another world skips the parsing. A file that did change (a test
// or a tool writing scene files) has another text: it is told by its length
// and a hash of its bytes, and parsed anew. Only files that parsed are kept, so
// every error is the parser's own.
template <class Value> class ParsedFiles {
public:
  explicit ParsedFiles(size_t capacity) : capacity_(capacity) {}

  Value Find(const std::string& file, const std::string& text) {
    std::lock_guard lock(mutex_);
    auto it = byFile_.find(file);
    if (it == byFile_.end()) return nullptr;
    if (it->second->size != text.size() || it->second->hash != Hash(text)) return nullptr;
    order_.splice(order_.begin(), order_, it->second);  // the most recent first
    return it->second->value;
  }

  void Keep(const std::string& file, const std::string& text, Value value) {
    std::lock_guard lock(mutex_);
    if (auto it = byFile_.find(file); it != byFile_.end()) {
      order_.erase(it->second);
      byFile_.erase(it);
    }
    order_.push_front({file, text.size(), Hash(text), std::move(value)});
    byFile_[file] = order_.begin();
    while (order_.size() > capacity_) {
      byFile_.erase(order_.back().file);
      order_.pop_back();
    }
  }

private:
  struct Entry {
    std::string file;
    size_t size;
    size_t hash;
    Value value;
  };
  static size_t Hash(const std::string& text) { return std::hash<std::string_view>{}(text); }

  std::mutex mutex_;
  size_t capacity_;
  std::list<Entry> order_;
  std::unordered_map<std::string, typename std::list<Entry>::iterator> byFile_;
};

// Templates are few, and every world keeps the ones it used anyway. Scenes are
// not kept: a level's parsed document is several times its file, and parsing a
// level again (a restart) takes a fraction of a millisecond.
ParsedFiles<PrefabRef>& ParsedTemplates() {
  static ParsedFiles<PrefabRef> files(256);
  return files;
}

// Where the parser is in a file: one frame per open list or object, so that an
// error in the middle of a value (a number that does not fit, nesting too
// deep, a syntax error) can still name the object, the component and the field.
class ParseTrail {
public:
  struct Frame {
    bool list = false;
    std::string key;   // objects: the key being read
    size_t index = 0;  // lists: the entry being read
    std::string name, type;
  };
  struct TooDeep {};

  bool Event(int, Json::parse_event_t event, Json& parsed) {
    using E = Json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        if (frames_.size() >= static_cast<size_t>(SceneLimits::kMaxJsonDepth)) throw TooDeep{};
        frames_.push_back({event == E::array_start, {}, 0, {}, {}});
        break;
      case E::key:
        if (!frames_.empty()) frames_.back().key = parsed.is_string() ? parsed.get<std::string>() : std::string();
        break;
      case E::value:
        if (!frames_.empty() && !frames_.back().list && parsed.is_string()) {
          if (frames_.back().key == "name") frames_.back().name = parsed.get<std::string>().substr(0, 60);
          if (frames_.back().key == "type") frames_.back().type = parsed.get<std::string>().substr(0, 60);
        }
        Next();
        break;
      case E::object_end:
      case E::array_end:
        if (!frames_.empty()) frames_.pop_back();
        Next();
        break;
    }
    return true;
  }

  // "file: object 'Ship/[2]', component 'Engine', field 'FuelConsumptionRatio':"
  void Locate(LoadContext& ctx) const {
    ctx.object.clear();
    ctx.component.clear();
    ctx.field.clear();
    // A field path deep inside a value is cut after a few steps.
    auto step = [](const Frame& f, std::string& into) {
      if (into.size() > 60) {
        if (!into.ends_with("...")) into += "...";
        return;
      }
      if (f.list) into += "[" + std::to_string(f.index) + "]";
      else into += (into.empty() ? "" : ".") + f.key.substr(0, 40);
    };
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      bool entry = i >= 2 && frames_[i - 1].list && !f.list;
      const std::string& list = entry ? frames_[i - 2].key : std::string();
      if (entry && (list == "objects" || list == "children")) {
        std::string part = f.name.empty() ? "[" + std::to_string(frames_[i - 1].index) + "]" : f.name;
        ctx.object += (ctx.object.empty() ? "" : "/") + part;
        ctx.component.clear();
        ctx.field.clear();
      } else if (entry && list == "components") {
        ctx.component = f.type.empty() ? "components[" + std::to_string(frames_[i - 1].index) + "]" : f.type;
        ctx.field.clear();
      } else if (i > 0) {
        step(frames_[i - 1], ctx.field);
      }
    }
    // The value being read when the parser stopped.
    if (!frames_.empty()) step(frames_.back(), ctx.field);
    // The keys that hold objects and components are not fields.
    for (const char* k : {"objects", "children", "components"})
      if (ctx.field.rfind(k, 0) == 0 && (ctx.field.size() == std::strlen(k) || ctx.field[std::strlen(k)] == '['))
        ctx.field.clear();
  }

private:
  void Next() {
    if (!frames_.empty() && frames_.back().list) ++frames_.back().index;
  }
  std::vector<Frame> frames_;
};

bool ParseJson(const std::string& text, const std::string& file, Json& out, std::string& error) {
  // The plain parser takes time in step with the text. The one with a callback,
  // which tells where a fault lies, takes time that grows with the square of a
  // list's length (a file of many thousand entries would stall the game), so
  // it runs only on a text that nests near the limit or that the plain one refuses.
  if (!JsonNestsDeeperThan(text, SceneLimits::kMaxJsonDepth - 1)) {
    // The game's own files are read by the quick reader, which gives the same
    // document; what it does not know, the library reads.
    if (ReadPlainJson(text, out, SceneLimits::kMaxJsonDepth)) return true;
    try {
      out = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
      return true;
    } catch (const Json::exception&) {
    }
  }
  ParseTrail trail;
  LoadContext ctx;
  ctx.file = file;
  try {
    out = Json::parse(
        text, [&trail](int depth, Json::parse_event_t e, Json& parsed) { return trail.Event(depth, e, parsed); }, true,
        /*ignore_comments=*/true);
    return true;
  } catch (const ParseTrail::TooDeep&) {
    trail.Locate(ctx);
    ctx.Fail("lists and objects nest deeper than " + std::to_string(SceneLimits::kMaxJsonDepth) + " levels");
  } catch (const Json::out_of_range& e) {
    // A number too large for any number type (1e999).
    std::string what = e.what();
    auto at = what.find("] ");
    trail.Locate(ctx);
    ctx.Fail("number out of range: " + (at == std::string::npos ? what : what.substr(at + 2)).substr(0, 200));
  } catch (const Json::exception& e) {
    std::string what = e.what();
    auto at = what.find("] ");
    trail.Locate(ctx);
    ctx.Fail("not valid JSON: " + (at == std::string::npos ? what : what.substr(at + 2)).substr(0, 300));
  }
  out = Json();
  error = ctx.error;
  return false;
}

// The keys an object may have; a placed template may also have these two.
bool IsObjectKey(std::string_view k) {
  switch (k.size()) {
    case 2: return k == "id";
    case 3: return k == "tag";
    case 4: return k == "name";
    case 5: return k == "scale";
    case 6: return k == "active";
    case 7: return k == "comment";
    case 8: return k == "position" || k == "rotation" || k == "children";
    case 10: return k == "components";
    default: return false;
  }
}
bool IsPlacementKey(std::string_view k) { return IsObjectKey(k) || k == "prefab" || k == "overrides"; }

// An object's keys, found in one pass over it instead of a search per key.
struct ObjectKeys {
  const Json *name = nullptr, *tag = nullptr, *active = nullptr, *id = nullptr, *position = nullptr,
             *rotation = nullptr, *scale = nullptr, *components = nullptr, *children = nullptr, *prefab = nullptr,
             *overrides = nullptr;
  // The first key (in the file's key order) that a plain object or a
  // placement may not have; null when there is none.
  const std::string* notOfObject = nullptr;
  const std::string* notOfPlacement = nullptr;

  explicit ObjectKeys(const Json& j) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const Json* v = &*it;
      const Json** slot = nullptr;
      switch (k.size()) {
        case 2: slot = k == "id" ? &id : nullptr; break;
        case 3: slot = k == "tag" ? &tag : nullptr; break;
        case 4: slot = k == "name" ? &name : nullptr; break;
        case 5: slot = k == "scale" ? &scale : nullptr; break;
        case 6: slot = k == "active" ? &active : k == "prefab" ? &prefab : nullptr; break;
        case 8:
          slot = k == "position" ? &position : k == "rotation" ? &rotation : k == "children" ? &children : nullptr;
          break;
        case 9: slot = k == "overrides" ? &overrides : nullptr; break;
        case 10: slot = k == "components" ? &components : nullptr; break;
        default: break;
      }
      if (slot) *slot = v;
      if (!notOfObject && !IsObjectKey(k)) notOfObject = &k;
      if (!notOfPlacement && !IsPlacementKey(k)) notOfPlacement = &k;
    }
  }
};

struct Namespace {
  // The first object registered under a path or id keeps it.
  std::unordered_map<std::string, GameObject*> byPath;
  std::unordered_map<std::string, GameObject*> byId;
  GameObject* Find(const std::string& p) const {
    if (auto it = byId.find(p); it != byId.end()) return it->second;
    if (auto it = byPath.find(p); it != byPath.end()) return it->second;
    return nullptr;
  }
};

// Builds the objects of one file (and the templates it places) off-line.
class Builder {
public:
  Builder(SceneLoader& loader, std::string file) : loader_(loader) {
    ctx.file = std::move(file);
    ctx.loadPrefab = [this](const std::string& ref, std::string& err) { return loader_.LoadPrefab(ref, err); };
    spaces_.push_back(std::make_unique<Namespace>());
  }

  LoadContext ctx;
  std::vector<std::shared_ptr<GameObject>> out;

  // `where` names the object in errors: its path of names, with "[i]" (its
  // place in its list) for an object without a name.
  GameObject* Build(const Json& j, Transform* parent, const std::string& parentPath, int depth = 0,
                    const std::string& parentWhere = "", size_t index = 0, int level = 0) {
    ctx.component.clear();
    ctx.field.clear();
    std::string where = (parentWhere.empty() ? "" : parentWhere + "/");
    if (!j.is_object()) {
      ctx.object = where + "[" + std::to_string(index) + "]";
      ctx.Fail("an object must be a JSON object, got " + JsonKind(j));
      return nullptr;
    }
    if (level >= SceneLimits::kMaxObjectDepth) {
      ctx.object = where + "[" + std::to_string(index) + "]";
      ctx.field = "children";
      ctx.Fail("objects nest deeper than " + std::to_string(SceneLimits::kMaxObjectDepth) + " levels");
      return nullptr;
    }
    if (out.size() >= static_cast<size_t>(SceneLimits::kMaxObjects)) {
      ctx.object = where + "[" + std::to_string(index) + "]";
      ctx.Fail("more than " + std::to_string(SceneLimits::kMaxObjects) + " objects in one file with its templates");
      return nullptr;
    }
    const ObjectKeys keys(j);
    std::string name = "GameObject";
    bool named = false;
    // A placed template without a name of its own keeps its root's name, and
    // the placing file reaches it by that name.
    if (keys.prefab && keys.prefab->is_string() && !keys.name) {
      std::string err;
      if (PrefabRef p = loader_.LoadPrefab(keys.prefab->get_ref<const std::string&>(), err); p && p->root.is_object())
        if (auto n = p->root.find("name"); n != p->root.end() && n->is_string())
          name = n->get<std::string>(), named = true;
    }
    if (keys.name) {
      if (!keys.name->is_string()) {
        ctx.object = where + "[" + std::to_string(index) + "]";
        ctx.field = "name";
      }
      if (!FieldCodec<std::string>::Read(*keys.name, name, ctx)) return nullptr;
      named = true;
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    where += named ? name : "[" + std::to_string(index) + "]";
    ctx.object = where;
    ctx.field.clear();

    GameObject* go = nullptr;
    if (keys.prefab) {
      go = Place(keys, parent, path, depth, where, level);
    } else {
      if (keys.notOfObject) {
        ctx.field = *keys.notOfObject;
        ctx.Fail(
            "unknown object key (expected name, tag, active, id, position, rotation, scale, components, children or "
            "prefab)");
        return nullptr;
      }
      auto obj = std::make_shared<GameObject>(name);
      go = obj.get();
      out.push_back(obj);
      if (parent) go->transform().SetParent(parent, false);
      if (!Components(keys, *go)) return nullptr;
    }
    if (!go) return nullptr;
    ctx.object = where;
    if (!Common(keys, *go)) return nullptr;
    Register(*go, path);
    if (keys.id) {
      ctx.field = "id";
      std::string id;
      if (!FieldCodec<std::string>::Read(*keys.id, id, ctx)) return nullptr;
      spaces_[static_cast<size_t>(ctx.scope)]->byId.emplace(id, go);
    }
    if (const Json* kids = keys.children) {
      ctx.field = "children";
      if (!kids->is_array()) return ctx.Fail("expected a list of objects, got " + JsonKind(*kids)), nullptr;
      for (size_t i = 0; i < kids->size(); ++i)
        if (!Build((*kids)[i], &go->transform(), path, depth, where, i, level + 1)) return nullptr;
    }
    return go;
  }

  bool Resolve() {
    for (size_t i = 0; i < ctx.pending.size(); ++i) {
      auto& p = ctx.pending[i];
      ctx.file = p.file;
      ctx.object = p.object;
      ctx.component = p.component;
      ctx.field = p.field;
      const Namespace& ns = *spaces_[static_cast<size_t>(p.scope)];
      LoadContext::Lookup find = [&ns](const std::string& path) { return ns.Find(path); };
      if (!p.resolve(find, ctx)) return false;
    }
    return true;
  }

private:
  // name/tag/active/position/rotation/scale, for plain and placed objects alike.
  bool Common(const ObjectKeys& keys, GameObject& go) {
    if (keys.name) go.name = keys.name->get_ref<const std::string&>();
    if (const Json* it = keys.tag) {
      ctx.field = "tag";
      if (!FieldCodec<std::string>::Read(*it, go.tag, ctx)) return false;
    }
    if (const Json* it = keys.active) {
      ctx.field = "active";
      bool a = true;
      if (!FieldCodec<bool>::Read(*it, a, ctx)) return false;
      go.SetActive(a);
    }
    Transform& t = go.transform();
    if (const Json* it = keys.position) {
      ctx.field = "position";
      Vector3 p = t.localPosition();
      if (!FieldCodec<Vector3>::Read(*it, p, ctx)) return false;
      const float lim = SceneLimits::kMaxCoordinate;
      if (std::fabs(p.x) > lim || std::fabs(p.y) > lim || std::fabs(p.z) > lim)
        return ctx.Fail("a position must lie within 1e6 of the origin, got " + JsonBrief(*it));
      t.SetLocalPosition(p);
    }
    if (const Json* it = keys.rotation) {
      ctx.field = "rotation";
      float r = 0;
      if (!FieldCodec<float>::Read(*it, r, ctx)) return false;
      t.SetLocalRotation(r);
    }
    if (const Json* it = keys.scale) {
      ctx.field = "scale";
      Vector3 s = Vector3::one();
      if (it->is_number()) {
        float k = 1;
        if (!FieldCodec<float>::Read(*it, k, ctx)) return false;
        s = {k, k, 1};
      } else {
        Vector3 read(1, 1, 1);
        if (it->is_array() && it->size() == 2) {
          Vector2 v;
          if (!FieldCodec<Vector2>::Read(*it, v, ctx)) return false;
          read = {v.x, v.y, 1};
        } else if (!FieldCodec<Vector3>::Read(*it, read, ctx)) {
          return false;
        }
        s = read;
      }
      const float lim = SceneLimits::kMaxScale;
      if (std::fabs(s.x) > lim || std::fabs(s.y) > lim || std::fabs(s.z) > lim)
        return ctx.Fail("a scale factor must be from -1e4 to 1e4, got " + JsonBrief(*it));
      t.SetLocalScale(s);
    }
    ctx.field.clear();
    return true;
  }

  bool Components(const ObjectKeys& keys, GameObject& go) {
    const Json* it = keys.components;
    if (!it) return true;
    ctx.field = "components";
    if (!it->is_array()) return ctx.Fail("expected a list of components, got " + JsonKind(*it));
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& cj = (*it)[i];
      ctx.component.clear();
      auto t = cj.is_object() ? cj.find("type") : cj.end();
      if (!cj.is_object() || t == cj.end() || !t->is_string()) {
        ctx.field = "components[" + std::to_string(i) + "]";
        return ctx.Fail("a component needs a \"type\" text");
      }
      const std::string& type = t->get_ref<const std::string&>();
      ctx.component = type;
      ctx.field.clear();
      const TypeInfo* info = FindType(type);
      if (!info) return ctx.Fail("unknown component type '" + type + "'");
      std::shared_ptr<Component> c = info->create();
      c->SetTypeName(type);
      go.Attach(c);
      if (!ApplyFields(cj, *c, *info, true)) return false;
    }
    ctx.component.clear();
    ctx.field.clear();
    return true;
  }

  bool ApplyFields(const Json& fields, Component& c, const TypeInfo& info, bool skipType) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = *it;
      const std::string_view k = key;
      if (skipType && k == "type") continue;
      ctx.field = key;
      if (k == "enabled") {
        bool e = true;
        if (!FieldCodec<bool>::Read(v, e, ctx)) return false;
        c.SetEnabled(e);
        continue;
      }
      if (k == "comment") continue;
      const FieldInfo* f = info.Field(key);
      if (!f) return ctx.Fail("unknown field of " + info.name);
      if (!f->read(c, v, ctx)) return false;
    }
    ctx.field.clear();
    return true;
  }

  // A placed template: build it in a scope of its own, then apply the placement.
  GameObject* Place(const ObjectKeys& keys, Transform* parent, const std::string& path, int depth,
                    const std::string& where, int level) {
    ctx.field = "prefab";
    const Json& ref = *keys.prefab;
    if (!ref.is_string()) return ctx.Fail("expected a template path, got " + JsonKind(ref)), nullptr;
    if (depth >= kMaxTemplateDepth) return ctx.Fail("templates nest too deep (does one place itself?)"), nullptr;
    if (keys.notOfPlacement) {
      ctx.field = *keys.notOfPlacement;
      return ctx.Fail("unknown key of a placed template (its own components are set through \"overrides\")"), nullptr;
    }
    std::string err;
    PrefabRef p = loader_.LoadPrefab(ref.get_ref<const std::string&>(), err);
    if (!p) return ctx.Fail(err), nullptr;

    std::string file = std::move(ctx.file), object = std::move(ctx.object);
    int scope = ctx.scope;
    spaces_.push_back(std::make_unique<Namespace>());
    ctx.scope = static_cast<int>(spaces_.size()) - 1;
    ctx.file = p->path;
    size_t first = out.size();
    GameObject* root = Build(p->root, parent, "", depth + 1, "", 0, level);
    ctx.file = std::move(file);
    ctx.object = std::move(object);
    ctx.scope = scope;
    if (!root) return nullptr;
    // The placed tree is reachable from the placing file under the placed
    // name. Parents come before their children, so each object's path is its
    // parent's and its own name.
    {
      Namespace& ns = *spaces_[static_cast<size_t>(scope)];
      std::unordered_map<const Transform*, size_t> placedAt;
      std::vector<const std::string*> full(out.size() - first);  // the path each object is registered under
      placedAt.reserve(full.size());
      for (size_t i = first; i < out.size(); ++i) {
        const Transform& t = out[i]->transform();
        std::string mine;
        if (&t == &root->transform()) {
          mine = path;
        } else if (auto up = placedAt.find(t.parent()); up != placedAt.end()) {
          mine = *full[up->second] + "/" + t.gameObject().name;
        } else {
          std::string rel;
          for (const Transform* u = &t; u && u != &root->transform(); u = u->parent())
            rel = rel.empty() ? u->gameObject().name : u->gameObject().name + "/" + rel;
          mine = rel.empty() ? path : path + "/" + rel;
        }
        placedAt.emplace(&t, i - first);
        // A path taken before keeps its object, and its key is this same text.
        full[i - first] = &ns.byPath.try_emplace(std::move(mine), out[i].get()).first->first;
      }
    }
    if (const Json* it = keys.overrides) {
      ctx.field = "overrides";
      if (!it->is_array()) return ctx.Fail("expected a list of overrides, got " + JsonKind(*it)), nullptr;
      for (size_t i = 0; i < it->size(); ++i) {
        const Json& o = (*it)[i];
        ctx.object = where;
        ctx.component.clear();
        ctx.field = "overrides[" + std::to_string(i) + "]";
        if (!o.is_object() || !o.contains("component") || !o["component"].is_string() || !o.contains("fields") ||
            !o["fields"].is_object())
          return ctx.Fail("an override needs \"component\" (a type) and \"fields\" (an object)"), nullptr;
        GameObject* target = root;
        if (auto ot = o.find("object"); ot != o.end() && ot->is_string() && !ot->get<std::string>().empty()) {
          Transform* t = root->transform().Find(ot->get<std::string>());
          if (!t) return ctx.Fail("the template has no object '" + ot->get<std::string>() + "'"), nullptr;
          target = &t->gameObject();
          ctx.object = where + "/" + ot->get<std::string>();
        }
        std::string type = o["component"].get<std::string>();
        int index = 0;
        if (auto ix = o.find("index"); ix != o.end()) {
          ctx.field = "overrides[" + std::to_string(i) + "].index";
          if (!FieldCodec<int>::Read(*ix, index, ctx)) return nullptr;
          if (index < 0) return ctx.Fail("must be a whole number from 0, got " + JsonBrief(*ix)), nullptr;
          ctx.field = "overrides[" + std::to_string(i) + "]";
        }
        Component* c = nullptr;
        int seen = 0;
        for (auto& comp : target->components())
          if (comp->TypeName() == type && seen++ == index) {
            c = comp.get();
            break;
          }
        ctx.component = type;
        if (!c) return ctx.Fail("the object has no component '" + type + "' to override"), nullptr;
        if (!ApplyFields(o["fields"], *c, *ComponentRegistry::Global().Find(type), false)) return nullptr;
      }
      ctx.component.clear();
    }
    // Extra components of this placement (an orbit for a placed star, say)
    // come after the template's own.
    ctx.object = path;
    if (!Components(keys, *root)) return nullptr;
    return root;
  }

  // The registry's entry of a type, remembered for the rest of the file.
  const TypeInfo* FindType(const std::string& type) {
    auto [at, added] = types_.try_emplace(type, nullptr);
    if (added) at->second = ComponentRegistry::Global().Find(type);
    return at->second;
  }

  void Register(GameObject& go, const std::string& path) {
    spaces_[static_cast<size_t>(ctx.scope)]->byPath.emplace(path, &go);
  }

  SceneLoader& loader_;
  std::vector<std::unique_ptr<Namespace>> spaces_;
  std::unordered_map<std::string, const TypeInfo*> types_;
};

}  // namespace

bool SceneLoader::BuildSceneFromText(const std::string& text, const std::string& file, LoadedScene& result,
                                     std::string& error) {
  result = {};
  Json doc;
  if (!ParseJson(text, file, doc, error)) return false;
  return BuildSceneFromDocument(doc, file, result, error);
}

bool SceneLoader::BuildSceneFromDocument(const Json& doc, const std::string& file, LoadedScene& result,
                                         std::string& error) {
  result = {};
  Builder b(*this, file);
  if (!doc.is_object()) {
    error = file + ": a scene file must be a JSON object with \"objects\"";
    return false;
  }
  for (auto& [key, v] : doc.items()) {
    if (key == "objects" || key == "comment") continue;
    if (key == "physics") {
      b.ctx.object.clear();
      b.ctx.field = "physics.gravity";
      if (!v.is_object()) {
        error = file + ": \"physics\" must be an object";
        return false;
      }
      if (auto g = v.find("gravity"); g != v.end()) {
        Vector2 grav;
        if (!FieldCodec<Vector2>::Read(*g, grav, b.ctx)) {
          error = b.ctx.error;
          return false;
        }
        if (std::fabs(grav.x) > 1e4f || std::fabs(grav.y) > 1e4f) {
          b.ctx.Fail("gravity must be from -10000 to 10000 units/s² either way, got " + JsonBrief(*g));
          error = b.ctx.error;
          return false;
        }
        result.gravity = grav;
      }
      continue;
    }
    error = file + ": unknown top-level key '" + key + "' (expected objects, physics)";
    return false;
  }
  auto objs = doc.find("objects");
  if (objs == doc.end() || !objs->is_array()) {
    error = file + ": a scene file needs an \"objects\" list";
    return false;
  }
  for (size_t i = 0; i < objs->size(); ++i)
    if (!b.Build((*objs)[i], nullptr, "", 0, "", i)) {
      error = b.ctx.error;
      return false;
    }
  if (!b.Resolve()) {
    error = b.ctx.error;
    return false;
  }
  result.objects = std::move(b.out);
  return true;
}

bool SceneLoader::BuildScene(const std::string& path, LoadedScene& out, std::string& error) {
  out = {};
  const std::string full = runtime_.FilePath(path);
  std::string text;
  if (!ReadFile(full, text)) {
    error = path + ": cannot read the scene file";
    return false;
  }
  Json doc;
  if (!ParseJson(text, path, doc, error)) return false;
  return BuildSceneFromDocument(doc, path, out, error);
}

PrefabRef SceneLoader::LoadPrefab(const std::string& ref, std::string& error) {
  std::string path = ref;
  if (!(path.rfind("Assets/", 0) == 0 && path.ends_with(".json"))) path = "Assets/" + ref + ".json";
  if (auto it = prefabs_.find(path); it != prefabs_.end()) return it->second;
  const std::string full = runtime_.FilePath(path);
  std::string text;
  if (!ReadFile(full, text)) {
    error = path + ": template file not found (referenced as '" + ref + "')";
    return nullptr;
  }
  if (PrefabRef kept = ParsedTemplates().Find(full, text); kept && kept->path == path) {
    prefabs_[path] = kept;
    return kept;
  }
  auto p = std::make_shared<Prefab>();
  p->path = path;
  if (!ParseJson(text, path, p->root, error)) return nullptr;
  if (!p->root.is_object()) {
    error = path + ": a template file must hold one object";
    return nullptr;
  }
  prefabs_[path] = p;
  ParsedTemplates().Keep(full, text, p);
  return p;
}

bool SceneLoader::BuildPrefab(const Prefab& prefab, std::vector<std::shared_ptr<GameObject>>& out, std::string& error) {
  Builder b(*this, prefab.path);
  if (!b.Build(prefab.root, nullptr, "") || !b.Resolve()) {
    error = b.ctx.error;
    return false;
  }
  out = std::move(b.out);
  return true;
}

// Templates being created right now, one inside another: a template whose
// objects create it again as they wake would otherwise never end.
static int g_instantiating = 0;

static GameObject* InstantiateImpl(const PrefabRef& prefab, const Vector3* position, float rotation,
                                   Transform* parent) {
  Runtime* rt = parent && parent->gameObject().runtime() ? parent->gameObject().runtime() : Runtime::Current();
  if (!rt || !prefab) {
    Debug::LogError("Instantiate: no template");
    return nullptr;
  }
  if (g_instantiating >= kMaxTemplateDepth) {
    Debug::LogError(prefab->path + ": templates create one another more than " + std::to_string(kMaxTemplateDepth) +
                    " deep as they wake (does one create itself?); not created");
    return nullptr;
  }
  struct Nesting {
    Nesting() { ++g_instantiating; }
    ~Nesting() { --g_instantiating; }
  } nesting;
  if (GameObject* recycled = rt->pools().Instantiate(prefab, position, rotation, parent)) return recycled;
  std::vector<std::shared_ptr<GameObject>> objs;
  std::string error;
  if (!rt->loader().BuildPrefab(*prefab, objs, error)) {
    Debug::LogError(error);
    return nullptr;
  }
  GameObject* root = objs.front().get();
  if (parent) root->transform().SetParent(parent, false);
  if (position) {
    root->transform().SetPosition(*position);
    root->transform().SetRotation(rotation);
  }
  rt->Commit(objs, parent ? parent->gameObject().scene() : &rt->activeScene());
  return root;
}

GameObject* Instantiate(const PrefabRef& prefab, Vector3 position, float rotation, Transform* parent) {
  return InstantiateImpl(prefab, &position, rotation, parent);
}
GameObject* Instantiate(const PrefabRef& prefab, Transform* parent) {
  return InstantiateImpl(prefab, nullptr, 0, parent);
}

PrefabRef Resources::Load(const std::string& path) {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  std::string error;
  PrefabRef p = rt->loader().LoadPrefab("Resources/" + path, error);
  if (!p) Debug::LogWarning(error);
  return p;
}

}  // namespace wf
