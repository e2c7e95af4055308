#include "platform/scene/SceneLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/host/Runtime.h"

namespace fs = std::filesystem;

namespace wf {

namespace {

constexpr int kMaxTemplateDepth = 16;

bool ReadFile(const std::string& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

bool ParseJson(const std::string& text, const std::string& file, Json& out, std::string& error) {
  try {
    out = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    return true;
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    auto at = what.find("] ");
    error = file + ": not valid JSON: " + (at == std::string::npos ? what : what.substr(at + 2));
    return false;
  }
}

struct Namespace {
  std::map<std::string, GameObject*> byPath;
  std::map<std::string, GameObject*> byId;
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

  GameObject* Build(const Json& j, Transform* parent, const std::string& parentPath, int depth = 0) {
    ctx.component.clear();
    ctx.field.clear();
    if (!j.is_object()) {
      ctx.object = parentPath;
      ctx.Fail("an object must be a JSON object, got " + JsonKind(j));
      return nullptr;
    }
    std::string name = "GameObject";
    // A placed template without a name of its own keeps its root's name, and
    // the placing file reaches it by that name.
    if (auto pf = j.find("prefab"); pf != j.end() && pf->is_string() && !j.contains("name")) {
      std::string err;
      if (PrefabRef p = loader_.LoadPrefab(pf->get<std::string>(), err); p && p->root.is_object())
        name = p->root.value("name", name);
    }
    if (auto it = j.find("name"); it != j.end()) {
      ctx.object = parentPath;
      ctx.field = "name";
      if (!FieldCodec<std::string>::Read(*it, name, ctx)) return nullptr;
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.object = path;
    ctx.field.clear();

    GameObject* go = nullptr;
    if (j.contains("prefab")) {
      go = Place(j, parent, path, depth);
    } else {
      for (auto& [key, v] : j.items()) {
        static const char* known[] = {"name", "tag", "active", "id", "position", "rotation", "scale",
                                      "components", "children", "comment"};
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) == std::end(known)) {
          ctx.field = key;
          ctx.Fail("unknown object key (expected name, tag, active, id, position, rotation, scale, components, children or prefab)");
          return nullptr;
        }
      }
      auto obj = std::make_shared<GameObject>(name);
      go = obj.get();
      out.push_back(obj);
      if (parent) go->transform().SetParent(parent, false);
      if (!Components(j, *go)) return nullptr;
    }
    if (!go) return nullptr;
    ctx.object = path;
    if (!Common(j, *go)) return nullptr;
    Register(*go, path);
    if (auto it = j.find("id"); it != j.end()) {
      ctx.field = "id";
      std::string id;
      if (!FieldCodec<std::string>::Read(*it, id, ctx)) return nullptr;
      spaces_[static_cast<size_t>(ctx.scope)]->byId.emplace(id, go);
    }
    if (auto it = j.find("children"); it != j.end()) {
      ctx.field = "children";
      if (!it->is_array()) return ctx.Fail("expected a list of objects, got " + JsonKind(*it)), nullptr;
      for (auto& ch : *it)
        if (!Build(ch, &go->transform(), path, depth)) return nullptr;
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
  bool Common(const Json& j, GameObject& go) {
    if (auto it = j.find("name"); it != j.end()) go.name = it->get<std::string>();
    if (auto it = j.find("tag"); it != j.end()) {
      ctx.field = "tag";
      if (!FieldCodec<std::string>::Read(*it, go.tag, ctx)) return false;
    }
    if (auto it = j.find("active"); it != j.end()) {
      ctx.field = "active";
      bool a = true;
      if (!FieldCodec<bool>::Read(*it, a, ctx)) return false;
      go.SetActive(a);
    }
    Transform& t = go.transform();
    if (auto it = j.find("position"); it != j.end()) {
      ctx.field = "position";
      Vector3 p = t.localPosition();
      if (!FieldCodec<Vector3>::Read(*it, p, ctx)) return false;
      t.SetLocalPosition(p);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
      ctx.field = "rotation";
      float r = 0;
      if (!FieldCodec<float>::Read(*it, r, ctx)) return false;
      t.SetLocalRotation(r);
    }
    if (auto it = j.find("scale"); it != j.end()) {
      ctx.field = "scale";
      Vector3 s = Vector3::one();
      if (it->is_number()) {
        float k = it->get<float>();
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
      t.SetLocalScale(s);
    }
    ctx.field.clear();
    return true;
  }

  bool Components(const Json& j, GameObject& go) {
    auto it = j.find("components");
    if (it == j.end()) return true;
    ctx.field = "components";
    if (!it->is_array()) return ctx.Fail("expected a list of components, got " + JsonKind(*it));
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& cj = (*it)[i];
      ctx.component.clear();
      ctx.field = "components[" + std::to_string(i) + "]";
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        return ctx.Fail("a component needs a \"type\" text");
      std::string type = cj["type"].get<std::string>();
      ctx.component = type;
      ctx.field.clear();
      const TypeInfo* info = ComponentRegistry::Global().Find(type);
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
    for (auto& [key, v] : fields.items()) {
      if (skipType && key == "type") continue;
      ctx.field = key;
      if (key == "enabled") {
        bool e = true;
        if (!FieldCodec<bool>::Read(v, e, ctx)) return false;
        c.SetEnabled(e);
        continue;
      }
      if (key == "comment") continue;
      const FieldInfo* f = info.Field(key);
      if (!f) return ctx.Fail("unknown field of " + info.name);
      if (!f->read(c, v, ctx)) return false;
    }
    ctx.field.clear();
    return true;
  }

  // A placed template: build it in a scope of its own, then apply the placement.
  GameObject* Place(const Json& j, Transform* parent, const std::string& path, int depth) {
    ctx.field = "prefab";
    if (!j["prefab"].is_string()) return ctx.Fail("expected a template path, got " + JsonKind(j["prefab"])), nullptr;
    if (depth >= kMaxTemplateDepth) return ctx.Fail("templates nest too deep (does one place itself?)"), nullptr;
    for (auto& [key, v] : j.items()) {
      static const char* known[] = {"name", "tag", "active", "id", "position", "rotation", "scale",
                                    "components", "children", "prefab", "overrides", "comment"};
      if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) == std::end(known)) {
        ctx.field = key;
        return ctx.Fail("unknown key of a placed template (its own components are set through \"overrides\")"), nullptr;
      }
    }
    std::string err;
    PrefabRef p = loader_.LoadPrefab(j["prefab"].get<std::string>(), err);
    if (!p) return ctx.Fail(err), nullptr;

    std::string file = ctx.file, object = ctx.object;
    int scope = ctx.scope;
    spaces_.push_back(std::make_unique<Namespace>());
    ctx.scope = static_cast<int>(spaces_.size()) - 1;
    ctx.file = p->path;
    size_t first = out.size();
    GameObject* root = Build(p->root, parent, "", depth + 1);
    ctx.file = file;
    ctx.object = object;
    ctx.scope = scope;
    if (!root) return nullptr;
    // The placed tree is reachable from the placing file under the placed name.
    for (size_t i = first; i < out.size(); ++i) {
      std::string rel;
      for (Transform* t = &out[i]->transform(); t && t != &root->transform(); t = t->parent())
        rel = rel.empty() ? t->gameObject().name : t->gameObject().name + "/" + rel;
      spaces_[static_cast<size_t>(scope)]->byPath.emplace(rel.empty() ? path : path + "/" + rel, out[i].get());
    }
    if (auto it = j.find("overrides"); it != j.end()) {
      ctx.field = "overrides";
      if (!it->is_array()) return ctx.Fail("expected a list of overrides, got " + JsonKind(*it)), nullptr;
      for (size_t i = 0; i < it->size(); ++i) {
        const Json& o = (*it)[i];
        ctx.object = path;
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
          ctx.object = path + "/" + ot->get<std::string>();
        }
        std::string type = o["component"].get<std::string>();
        int index = o.value("index", 0);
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
    if (!Components(j, *root)) return nullptr;
    return root;
  }

  void Register(GameObject& go, const std::string& path) {
    spaces_[static_cast<size_t>(ctx.scope)]->byPath.emplace(path, &go);
  }

  SceneLoader& loader_;
  std::vector<std::unique_ptr<Namespace>> spaces_;
};

}  // namespace

bool SceneLoader::BuildSceneFromText(const std::string& text, const std::string& file, LoadedScene& result,
                                     std::string& error) {
  result = {};
  Json doc;
  if (!ParseJson(text, file, doc, error)) return false;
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
      if (!v.is_object()) { error = file + ": \"physics\" must be an object"; return false; }
      if (auto g = v.find("gravity"); g != v.end()) {
        Vector2 grav;
        if (!FieldCodec<Vector2>::Read(*g, grav, b.ctx)) { error = b.ctx.error; return false; }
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
  for (auto& o : *objs)
    if (!b.Build(o, nullptr, "")) {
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
  std::string text;
  if (!ReadFile(runtime_.FilePath(path), text)) {
    error = path + ": cannot read the scene file";
    return false;
  }
  return BuildSceneFromText(text, path, out, error);
}

PrefabRef SceneLoader::LoadPrefab(const std::string& ref, std::string& error) {
  std::string path = ref;
  if (!(path.rfind("Assets/", 0) == 0 && path.ends_with(".json"))) path = "Assets/" + ref + ".json";
  if (auto it = prefabs_.find(path); it != prefabs_.end()) return it->second;
  std::string text;
  if (!ReadFile(runtime_.FilePath(path), text)) {
    error = path + ": template file not found (referenced as '" + ref + "')";
    return nullptr;
  }
  auto p = std::make_shared<Prefab>();
  p->path = path;
  if (!ParseJson(text, path, p->root, error)) return nullptr;
  if (!p->root.is_object()) {
    error = path + ": a template file must hold one object";
    return nullptr;
  }
  prefabs_[path] = p;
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

static GameObject* InstantiateImpl(const PrefabRef& prefab, const Vector3* position, float rotation, Transform* parent) {
  Runtime* rt = Runtime::Current();
  if (!rt || !prefab) {
    Debug::LogError("Instantiate: no template");
    return nullptr;
  }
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
GameObject* Instantiate(const PrefabRef& prefab, Transform* parent) { return InstantiateImpl(prefab, nullptr, 0, parent); }

PrefabRef Resources::Load(const std::string& path) {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  std::string error;
  PrefabRef p = rt->loader().LoadPrefab("Resources/" + path, error);
  if (!p) Debug::LogWarning(error);
  return p;
}

}  // namespace wf
