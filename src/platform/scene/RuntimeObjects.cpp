// Object lifecycle: objects becoming live (Awake, OnEnable, the Start queue),
// activation and re-parenting, finding objects, and destruction (OnDisable,
// OnDestroy, freeing) at the end of a step or frame.
#include "platform/scene/Runtime.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/TemplatePools.h"

namespace wf {

GameObject* Runtime::CreateObject(const std::string& name) {
  auto go = std::make_shared<GameObject>(name);
  std::vector<std::shared_ptr<GameObject>> one{go};
  Commit(one, active_);
  return go.get();
}

void Runtime::Commit(std::vector<std::shared_ptr<GameObject>>& objects, Scene* scene) {
  for (auto& go : objects) {
    go->world_ = this;
    go->scene_ = scene ? scene : active_;
    go->id_ = nextId_++;
    objects_.push_back(go);
  }
  // Parents precede their children in `objects`, so one pass settles the flags.
  for (auto& go : objects) {
    Transform* p = go->transform_.parent_;
    go->activeInHierarchy_ = go->activeSelf_ && (!p || p->owner_->activeInHierarchy_);
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    GameObject& go = *objects[i];
    if (go.activeInHierarchy_ && !go.destroyed_) Wake(go);
  }
}

void Runtime::Wake(GameObject& go) {
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (c.destroyed_) continue;
    WakeComponent(c);
    if (c.enabled_ && go.activeInHierarchy_) EnableComponent(c);
  }
}

void Runtime::WakeComponent(Component& c) {
  if (c.awoken_) return;
  c.awoken_ = true;
  c.liveIndex_ = static_cast<int>(live_.size());
  NoteHookSlots(c, c.liveIndex_);
  live_.push_back(&c);
  c.Awake();
}

void Runtime::EnableComponent(Component& c) {
  if (c.onEnableCalled_ || c.destroyed_) return;
  c.onEnableCalled_ = true;
  c.OnEnable();
  if (!c.started_ && !c.pendingStart_) {
    c.pendingStart_ = true;
    pendingStarts_.push_back(&c);
  }
}

void Runtime::DisableComponent(Component& c) {
  if (!c.onEnableCalled_) return;
  c.onEnableCalled_ = false;
  c.OnDisable();
}

void Runtime::OnComponentAttached(Component& c) {
  if (!c.owner_->activeInHierarchy_ || c.owner_->destroyed_) return;
  WakeComponent(c);
  if (c.enabled_) EnableComponent(c);
}

void Runtime::OnComponentEnabledChanged(Component& c) {
  if (!c.owner_->activeInHierarchy_ || c.destroyed_) return;
  if (c.enabled_) {
    WakeComponent(c);
    EnableComponent(c);
  } else {
    DisableComponent(c);
  }
}

void Runtime::OnActiveChanged(GameObject& go) {
  Transform* p = go.transform_.parent_;
  RefreshActive(go, !p || p->owner_->activeInHierarchy_);
}

void Runtime::OnParentChanged(GameObject& go) {
  // An object belongs to its parent's scene: parented into another scene's tree
  // (under an object that outlives scene loads, say) it must not keep pointing
  // at the scene it was made in, which a load frees.
  if (Transform* parent = go.transform_.parent_) {
    GameObject& owner = parent->gameObject();
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->scene_ = owner.scene_;
      g->dontDestroyOnLoad_ = owner.dontDestroyOnLoad_;
      for (Transform* c : g->transform_.children_) stack.push_back(&c->gameObject());
    }
  }
  OnActiveChanged(go);
}

void Runtime::RefreshActive(GameObject& go, bool parentActive) {
  bool now = parentActive && go.activeSelf_;
  if (now != go.activeInHierarchy_ && !go.destroyed_) {
    go.activeInHierarchy_ = now;
    if (now) {
      Wake(go);
    } else {
      for (size_t i = 0; i < go.components_.size(); ++i) DisableComponent(*go.components_[i]);
      StopRoutines(&go);
    }
  }
  // Index loop: callbacks above may add children.
  for (size_t i = 0; i < go.transform_.children_.size(); ++i)
    RefreshActive(go.transform_.children_[i]->gameObject(), now);
}

void Runtime::Destroy(GameObject* go, float delay) {
  if (!go || go->destroyed_) return;
  if (delay > 0) {
    delayed_.push_back({go->weak_from_this(), go->incarnation(), time_ + delay});
    return;
  }
  if (go->destroyPending_) return;
  go->destroyPending_ = true;
  destroyQueue_.push_back(go);
}

void Runtime::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  componentDestroyQueue_.push_back(c->shared_from_this());
}

void Runtime::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  if (go->transform_.parent_) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects: '" + go->name + "'");
    return;
  }
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = dontDestroyScene_.get();
    g->dontDestroyOnLoad_ = true;
    for (Transform* c : g->transform_.children_) stack.push_back(&c->gameObject());
  }
}

GameObject* Runtime::FindWithTag(const std::string& tag) const {
  for (auto& go : objects_)
    if (!go->destroyed_ && go->activeInHierarchy_ && go->tag == tag) return go.get();
  return nullptr;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (!go->destroyed_ && go->activeInHierarchy_ && go->tag == tag) out.push_back(go.get());
  return out;
}

GameObject* Runtime::Find(const std::string& name) const {
  for (auto& go : objects_)
    if (!go->destroyed_ && go->activeInHierarchy_ && go->name == name) return go.get();
  return nullptr;
}

void Runtime::FlushDestroyed() {
  // Destroying runs callbacks that may destroy more; loop until quiet.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    for (size_t i = 0; i < destroyQueue_.size(); ++i) DestroyNow(*destroyQueue_[i]);
    destroyQueue_.clear();
    for (size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
      std::shared_ptr<Component> c = componentDestroyQueue_[i];
      if (c->destroyed_) continue;
      DisableComponent(*c);
      StopRoutines(c.get());
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
      // The component is freed below: it must not wait for its Start any more.
      pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), c.get()), pendingStarts_.end());
      if (c->liveIndex_ >= 0) live_[static_cast<size_t>(c->liveIndex_)] = nullptr;
      auto& comps = c->owner_->components_;
      comps.erase(std::remove(comps.begin(), comps.end(), c), comps.end());
    }
    componentDestroyQueue_.clear();
  }
  // Components of destroyed objects are freed with them below.
  pendingStarts_.erase(
      std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), [](Component* c) { return c->destroyed_; }),
      pendingStarts_.end());
  if (!objectsDied_) return;
  objectsDied_ = false;
  // Compact: destroyed objects leave the lists, in order, into dying_, which
  // holds them until the callbacks are done; their memory goes with the last
  // owner (a pool keeps the instances it recycles).
  size_t kept = 0;
  for (size_t r = 0; r < objects_.size(); ++r) {
    if (objects_[r]->destroyed_) dying_.push_back(std::move(objects_[r]));
    else if (kept++ != r) objects_[kept - 1] = std::move(objects_[r]);
  }
  objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(kept), objects_.end());
  size_t w = 0;
  fixedUpdaters_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  for (size_t r = 0; r < live_.size(); ++r) {
    if (!live_[r]) continue;
    live_[r]->liveIndex_ = static_cast<int>(w);
    NoteHookSlots(*live_[r], static_cast<int>(w));
    live_[w++] = live_[r];
  }
  live_.resize(w);
  // Detach the dead from one another before they are freed; a pool takes back
  // what it recycles (an instance's objects stay linked to one another).
  for (auto& go : dying_) {
    if (go->pooled_ && pools_->Reclaim(*go)) continue;
    go->transform_.children_.clear();
    go->transform_.parent_ = nullptr;
  }
  dying_.clear();
  pools_->ReleaseDiscarded();
}

void Runtime::DestroyNow(GameObject& root) {
  if (root.destroyed_) return;
  // The kept lists serve the outermost call; a nested one (not made today)
  // would get lists of its own.
  std::vector<GameObject*> ownSubtree, ownStack;
  const bool outer = destroyDepth_++ == 0;
  struct Depth {
    int& d;
    ~Depth() { --d; }
  } depth{destroyDepth_};
  std::vector<GameObject*>& subtree = outer ? subtree_ : ownSubtree;
  std::vector<GameObject*>& stack = outer ? walk_ : ownStack;
  subtree.clear();
  stack.clear();
  stack.push_back(&root);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (g->destroyed_) continue;
    subtree.push_back(g);
    for (auto it = g->transform_.children_.rbegin(); it != g->transform_.children_.rend(); ++it)
      stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* g : subtree) {
    for (size_t i = 0; i < g->components_.size(); ++i) DisableComponent(*g->components_[i]);
    StopRoutines(g);
  }
  for (GameObject* g : subtree) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (c.destroyed_) continue;
      if (c.awoken_) c.OnDestroy();
      c.destroyed_ = true;
      if (c.liveIndex_ >= 0) live_[static_cast<size_t>(c.liveIndex_)] = nullptr;
    }
    for (IFrameSystem* s : systems_) s->OnObjectDestroyed(*g);
  }
  for (GameObject* g : subtree) g->destroyed_ = true;
  objectsDied_ = true;
  // The root leaves its (surviving) parent.
  if (Transform* p = root.transform_.parent_) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &root.transform_), sib.end());
    root.transform_.parent_ = nullptr;
  }
}

}  // namespace wf
