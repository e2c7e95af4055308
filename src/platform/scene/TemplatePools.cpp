/*
 * Keeps instances of warmed templates and hands them out again in place of newly built ones. Warm
 * builds a reference copy, checks that it can be recycled, and records its tree as indices and its
 * recyclers as one flat list; Build adds instances of the same shape. Instantiate takes a free
 * instance or builds one, has Reset copy the reference state over it, then commits it to the
 * runtime. On destruction Reclaim either returns the instance to the free list or discards it, and
 * ReleaseDiscarded later frees the discarded ones. All of this relies on objects and components
 * standing at the same index in the reference and in each instance.
 */
#include "platform/scene/TemplatePools.h"

#include <algorithm>

#include "platform/scene/Fields.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneLoader.h"

namespace wf {

// Position in the two parallel lists is the only link between counterparts, so both must hold the
// same objects in the same order. A null or outside pointer comes back unchanged.
GameObject* InstanceMap::Map(GameObject* g) const {
  for (size_t i = 0; i < from->size(); ++i)
    if ((*from)[i].get() == g) return (*to)[i].get();
  return g;
}

// Maps the owner first, then takes the component at the same index on the mapped object. `c` must
// not be null, since its owner is read at once.
Component* InstanceMap::Map(Component* c) const {
  GameObject* owner = &c->gameObject();
  GameObject* mapped = Map(owner);
  if (mapped == owner) return c;
  const auto& mine = owner->components();
  const auto& theirs = mapped->components();
  for (size_t k = 0; k < mine.size() && k < theirs.size(); ++k)
    if (mine[k].get() == c) return theirs[k].get();
  return c;
}

TemplatePools::~TemplatePools() = default;

// Compares the template's address, not its path: two Prefab objects with equal paths have separate
// pools.
Pool* TemplatePools::Find(const Prefab* prefab) const {
  for (const auto& p : pools_)
    if (p->prefab.get() == prefab) return p.get();
  return nullptr;
}

int TemplatePools::InstanceCount(const Prefab* prefab) const {
  const Pool* p = Find(prefab);
  return p ? static_cast<int>(p->instances.size()) : 0;
}

int TemplatePools::FreeCount(const Prefab* prefab) const {
  const Pool* p = Find(prefab);
  return p ? static_cast<int>(p->free.size()) : 0;
}

bool TemplatePools::Warm(const PrefabRef& prefab, int instances, std::string* why) {
  auto fail = [&](const std::string& message) {
    if (why) *why = message;
    return false;
  };
  // Unlike `fail`, this also remembers the template, so later calls stop at the lookup below
  // without building anything. A null template is not remembered.
  auto refuse = [&](const std::string& message) {
    refused_.push_back(prefab);
    return fail(message);
  };
  if (!prefab) return fail("no template");
  if (std::find(refused_.begin(), refused_.end(), prefab) != refused_.end())
    return fail(prefab->path + ": not poolable");
  if (Pool* p = Find(prefab.get())) {
    // Instances in play count too: with 3 kept, 2 of them in play, a request for 5 builds 2 more.
    // A request for fewer than are kept removes nothing.
    while (static_cast<int>(p->instances.size()) < instances) {
      PooledInstance* in = Build(*p, why);
      if (!in) return false;
      p->free.push_back(in);
    }
    // The room of the lists may have been made for a smaller level.
    runtime_.ReserveRoom(p->instances.size() * p->reference.size(), p->instances.size() * p->componentCount);
    return true;
  }
  auto pool = std::make_unique<Pool>();
  pool->prefab = prefab;
  std::string error;
  if (!runtime_.loader().BuildPrefab(*prefab, pool->reference, error)) return refuse(error);
  const auto& ref = pool->reference;
  for (size_t i = 0; i < ref.size(); ++i) {
    Transform* up = ref[i]->transform().parent();
    int parent = -1;
    // Only earlier objects are searched, so a parent that comes after its child stays -1 and the
    // template is refused below.
    for (size_t j = 0; j < i && up; ++j)
      if (&ref[j]->transform() == up) parent = static_cast<int>(j);
    pool->parent.push_back(parent);
    std::vector<int> kids;
    for (Transform* c : ref[i]->transform().children())
      for (size_t j = 0; j < ref.size(); ++j)
        if (&ref[j]->transform() == c) kids.push_back(static_cast<int>(j));
    // Each child must be in the list and each object but the first must have an earlier parent.
    // Otherwise the index tables could not restore the links in Reset.
    if (kids.size() != ref[i]->transform().children().size() || (i > 0 && parent < 0))
      return refuse(prefab->path + ": the template's objects are not one tree; not pooled");
    pool->children.push_back(std::move(kids));
    for (const auto& c : ref[i]->components()) {
      const TypeInfo* type = ComponentRegistry::Global().Find(*c);
      if (!type || !type->recycle)
        return refuse(prefab->path + ": component " + (type ? type->name : c->TypeName()) + " on '" + ref[i]->name +
                    "' cannot be recycled; not pooled");
      // Flattened across objects: if object 0 has 2 components and object 1 has 3, object 1's
      // first recycler is at index 2. Reset walks the same order.
      pool->recycle.push_back(type->recycle);
    }
  }
  pool->componentCount = pool->recycle.size();
  // Runs at least once, so even a request for 0 proves that a second build matches the reference.
  // The pool is listed only after every build succeeds; on failure it is dropped whole.
  do {
    PooledInstance* in = Build(*pool, why);
    if (!in) return refuse(why ? *why : std::string());
    pool->free.push_back(in);
  } while (static_cast<int>(pool->instances.size()) < instances);
  pools_.push_back(std::move(pool));
  return true;
}

// The pool owns the new instance, but the caller decides where it goes: Warm puts it on the free
// list, Instantiate uses it directly.
PooledInstance* TemplatePools::Build(Pool& pool, std::string* why) {
  auto in = std::make_unique<PooledInstance>();
  in->pool = &pool;
  std::string error;
  if (!runtime_.loader().BuildPrefab(*pool.prefab, in->objects, error)) {
    if (why) *why = error;
    return nullptr;
  }
  // The builder is deterministic; a template changed under the pool (it is
  // cached for the run, so it cannot) would show here.
  bool same = in->objects.size() == pool.reference.size();
  for (size_t i = 0; same && i < in->objects.size(); ++i) {
    const auto& mine = in->objects[i]->components();
    const auto& theirs = pool.reference[i]->components();
    same = mine.size() == theirs.size();
    for (size_t k = 0; same && k < mine.size(); ++k) {
      // Through references to the base class, typeid gives the component's actual type.
      const Component& made = *mine[k];
      const Component& first = *theirs[k];
      same = typeid(made) == typeid(first);
    }
  }
  if (!same) {
    if (why) *why = pool.prefab->path + ": a new instance differs from the template's first; not pooled";
    return nullptr;
  }
  for (auto& go : in->objects) {
    go->pooled_ = in.get();
    for (const auto& c : go->components()) {
      in->components.push_back(c.get());
      c->ReserveForPool();
    }
  }
  in->components.shrink_to_fit();
  // Room for every instance in play at once, this one included.
  pool.free.reserve(pool.instances.size() + 1);
  runtime_.ReserveRoom((pool.instances.size() + 1) * pool.reference.size(),
                       (pool.instances.size() + 1) * pool.componentCount);
  pool.instances.push_back(std::move(in));
  return pool.instances.back().get();
}

// Needs an instance with exactly the reference's shape, as Build and Intact ensure; the indices
// are not checked here.
void TemplatePools::Reset(Pool& pool, PooledInstance& in) {
  const auto& ref = pool.reference;
  // Identity first: references made below, into the instance, are to its new
  // incarnation.
  for (size_t i = 0; i < in.objects.size(); ++i) {
    GameObject& g = *in.objects[i];
    ++g.incarnation_;
    for (const auto& c : g.components_) ++c->incarnation_;
  }
  InstanceMap map{&ref, &in.objects};
  size_t flat = 0;
  for (size_t i = 0; i < in.objects.size(); ++i) {
    GameObject& g = *in.objects[i];
    const GameObject& r = *ref[i];
    g.name = r.name;
    g.tag = r.tag;
    g.activeSelf_ = r.activeSelf_;
    g.activeInHierarchy_ = r.activeInHierarchy_;
    g.destroyPending_ = g.destroyed_ = g.dontDestroyOnLoad_ = false;
    g.scene_ = nullptr;
    g.world_ = nullptr;
    g.id_ = 0;
    Transform& t = g.transform_;
    const Transform& rt = r.transform_;
    t.localPosition_ = rt.localPosition_;
    t.localRotation_ = rt.localRotation_;
    t.localScale_ = rt.localScale_;
    t.version_ = rt.version_;
    t.layoutWatched_ = rt.layoutWatched_;
    t.parent_ = pool.parent[i] >= 0 ? &in.objects[static_cast<size_t>(pool.parent[i])]->transform_ : nullptr;
    t.children_.clear();  // the same children again: no allocation
    for (int c : pool.children[i]) t.children_.push_back(&in.objects[static_cast<size_t>(c)]->transform_);
    for (size_t k = 0; k < g.components_.size(); ++k, ++flat) {
      Component& c = *g.components_[k];
      const Component& rc = *r.components_[k];
      // The recycler assigns the whole component, so the lifecycle flags are set after it.
      pool.recycle[flat](c, rc, map);
      c.enabled_ = rc.enabled_;
      c.awoken_ = c.started_ = c.onEnableCalled_ = c.destroyed_ = c.pendingStart_ = false;
      c.liveIndex_ = -1;
    }
  }
}

GameObject* TemplatePools::Instantiate(const PrefabRef& prefab, const Vector3* position, float rotation,
                                       Transform* parent) {
  Pool* pool = prefab ? Find(prefab.get()) : nullptr;
  if (!pool) return nullptr;
  PooledInstance* in = nullptr;
  if (!pool->free.empty()) {
    in = pool->free.back();
    pool->free.pop_back();
  } else if (!(in = Build(*pool, nullptr))) {
    return nullptr;
  }
  Reset(*pool, *in);
  in->inUse = true;
  in->broken = false;
  GameObject* root = in->objects.front().get();
  // The parent comes first: attaching keeps the local pose, and the world position and rotation
  // are then applied under that parent. With a null position the template's local pose stays and
  // `rotation` is ignored.
  if (parent) root->transform().SetParent(parent, false);
  if (position) {
    root->transform().SetPosition(*position);
    root->transform().SetRotation(rotation);
  }
  runtime_.Commit(in->objects, parent ? parent->gameObject().scene() : &runtime_.activeScene());
  return root;
}

// Checks destruction, component identity and child order against what was built. The root's own
// parent is not compared, because an instance may be placed under any object.
bool TemplatePools::Intact(const Pool& pool, const PooledInstance& in) const {
  size_t flat = 0;
  for (size_t i = 0; i < in.objects.size(); ++i) {
    const GameObject& g = *in.objects[i];
    if (!g.destroyed_) return false;
    const size_t count = pool.reference[i]->components_.size();
    if (g.components_.size() != count) return false;
    for (size_t k = 0; k < count; ++k, ++flat)
      if (g.components_[k].get() != in.components[flat]) return false;
    const auto& kids = g.transform_.children_;
    if (kids.size() != pool.children[i].size()) return false;
    for (size_t k = 0; k < kids.size(); ++k)
      if (kids[k] != &in.objects[static_cast<size_t>(pool.children[i][k])]->transform_) return false;
    if (i > 0 && g.transform_.parent_ != &in.objects[static_cast<size_t>(pool.parent[i])]->transform_) return false;
  }
  return true;
}

// The instance stays owned, and counted by InstanceCount, until ReleaseDiscarded. Clearing
// `pooled_` cuts its objects' link to the pool.
void TemplatePools::Discard(Pool& pool, PooledInstance& in) {
  in.inUse = false;
  for (auto& go : in.objects) go->pooled_ = nullptr;
  pool.discarded.push_back(&in);
}

// `go.pooled_` must be set. False means the pool does not keep this object.
bool TemplatePools::Reclaim(GameObject& go) {
  PooledInstance& in = *go.pooled_;
  Pool& pool = *in.pool;
  GameObject* root = in.objects.front().get();
  if (&go == root) {
    // Objects leave the list in creation order: the root comes before the
    // rest of its instance, and decides for all of it.
    if (!in.inUse || in.broken || !Intact(pool, in)) {
      Discard(pool, in);
      return false;
    }
    in.inUse = false;
    go.transform_.parent_ = nullptr;  // its parent left it, or died with it
    pool.free.push_back(&in);
    return true;
  }
  if (!in.inUse) return true;  // back in the pool with its root, just now
  // The root may still be live; when it is reclaimed later, this flag makes it discard the
  // instance.
  in.broken = true;            // destroyed apart from its root
  return false;
}

// Erasing the owning pointer ends the PooledInstance, so no list may still point to it; discarded
// ones were never put back on the free list.
void TemplatePools::ReleaseDiscarded() {
  for (auto& pool : pools_) {
    if (pool->discarded.empty()) continue;
    for (PooledInstance* in : pool->discarded) {
      auto& all = pool->instances;
      all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& p) { return p.get() == in; }), all.end());
    }
    pool->discarded.clear();
  }
}

}  // namespace wf
