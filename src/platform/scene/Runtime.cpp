#include "platform/scene/Runtime.h"

#include <algorithm>
#include <cassert>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneLoader.h"
#include "platform/store/Store.h"

namespace fs = std::filesystem;

namespace wf {

namespace {
constexpr double kTimeEpsilon = 1e-6;
constexpr const char* kSceneExtension = ".json";
}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  if (!runtime_) return out;
  for (auto& go : runtime_->objects())
    if (go->scene() == this && !go->transform().parent() && !go->destroyed()) out.push_back(go.get());
  return out;
}

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)), screenWidth_(options_.screenWidth), screenHeight_(options_.screenHeight) {
  clock_ = options_.clock ? options_.clock : std::make_shared<SystemClock>();
  physics_ = std::make_unique<PhysicsWorld>();
  store_ = std::make_unique<KeyValueStore>(options_.storePath.empty() ? std::string(":memory:") : options_.storePath);
  if (!store_->IsOpen()) Debug::LogError(store_->Error());
  if (!store_->OpenWarning().empty()) Debug::LogWarning(store_->OpenWarning());
  // Writes that do not reach the file, and read errors, are never silent.
  store_->SetErrorHandler([](const std::string& message) { Debug::LogWarning(message); });
  loader_ = std::make_unique<SceneLoader>(*this);
  auto untitled = std::make_unique<Scene>();
  untitled->name = "Untitled";
  untitled->runtime_ = this;
  active_ = untitled.get();
  scenes_.push_back(std::move(untitled));
  dontDestroyScene_ = std::make_unique<Scene>();
  dontDestroyScene_->name = "DontDestroyOnLoad";
  dontDestroyScene_->runtime_ = this;
  objects_.reserve(1024);
  live_.reserve(4096);
  fixedUpdaters_.reserve(4096);
  updaters_.reserve(4096);
  lateUpdaters_.reserve(4096);
  routines_.reserve(64);
  // What core's objects, physics bodies and input reads reach through the world.
  Lend<PhysicsWorld>(physics_.get());
  Lend<InputState>(&input_);
}

Runtime::~Runtime() {
  // Everything ends as on an unload: OnDisable and OnDestroy run while the
  // runtime and its services still exist, and reach this runtime.
  MakeCurrent();
  for (auto& go : objects_)
    if (!go->transform().parent()) destroyQueue_.push_back(go.get());
  FlushDestroyed();
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  objects_.clear();
  Retire();
}

// The runtime is the one kind of world.
Runtime* Runtime::Current() { return static_cast<Runtime*>(World::Current()); }
Runtime* GameObject::runtime() const { return static_cast<Runtime*>(world_); }

std::string Runtime::FilePath(const std::string& projectPath) const {
  return (fs::path(options_.contentRoot) / projectPath).lexically_normal().string();
}

// ---- objects -------------------------------------------------------------------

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
    delayed_.push_back({go->weak_from_this(), time_ + delay});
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
  // Compact: destroyed objects leave the lists; their memory goes with the last owner.
  std::vector<std::shared_ptr<GameObject>> keep;  // hold until callbacks are done
  auto mid = std::stable_partition(objects_.begin(), objects_.end(), [](auto& g) { return !g->destroyed_; });
  keep.assign(std::make_move_iterator(mid), std::make_move_iterator(objects_.end()));
  objects_.erase(mid, objects_.end());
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
  // Detach the dead from one another before they are freed.
  for (auto& go : keep) {
    go->transform_.children_.clear();
    go->transform_.parent_ = nullptr;
  }
}

void Runtime::DestroyNow(GameObject& root) {
  if (root.destroyed_) return;
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{&root};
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

// ---- routines ------------------------------------------------------------------

void Runtime::StartRoutine(Component& owner, Routine r) {
  Routine::Handle h = r.Release();
  if (!h) return;
  if (!owner.isActiveAndEnabled() && !(owner.owner_->activeInHierarchy_ && !owner.destroyed_)) {
    // A routine cannot start on an inactive object.
    Debug::LogWarning("A routine cannot start on inactive object '" + owner.name() + "'");
    h.destroy();
    return;
  }
  routines_.push_back({h, &owner, owner.weak_from_this(), 0, 0});
  ResumeRoutine(routines_.size() - 1);
}

void Runtime::ResumeRoutine(size_t index) {
  Routine::Handle h = routines_[index].h;
  h.promise().waiting = false;
  h.resume();  // may push onto routines_, so re-read by index below
  RoutineEntry& e = routines_[index];
  if (h.done() || !e.owner) {
    h.destroy();
    e.h = {};
    return;
  }
  e.resumeAt = time_ + std::max(0.0f, h.promise().wait);
  e.resumeAfterFrame = frameCount_;
}

void Runtime::StopRoutines(const Component* owner) {
  // Entries are only marked here: the routine being resumed right now may be
  // the one that asked, and its frame must not be destroyed under it.
  for (auto& e : routines_)
    if (e.owner == owner) e.owner = nullptr;
}

void Runtime::StopRoutines(const GameObject* go) {
  for (auto& e : routines_)
    if (e.owner && e.owner->owner_ == go) e.owner = nullptr;
}

void Runtime::RunRoutines() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.h) continue;
    if (!e.owner || e.alive.expired() || e.owner->destroyed_) {
      e.h.destroy();
      e.h = {};
      continue;
    }
    if (e.resumeAfterFrame >= frameCount_) continue;
    if (time_ + kTimeEpsilon >= e.resumeAt) ResumeRoutine(i);
  }
  for (auto& e : routines_)
    if (e.h && (!e.owner || e.alive.expired() || e.owner->destroyed_)) {
      e.h.destroy();
      e.h = {};
    }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.h; }),
                  routines_.end());
}

// ---- frame ---------------------------------------------------------------------

float Runtime::interpolation() const {
  return fixedDeltaTime > 0 ? static_cast<float>(std::clamp(fixedAccumulator_ / fixedDeltaTime, 0.0, 1.0)) : 0.0f;
}

void Runtime::RunPendingStarts() {
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    if (!c->pendingStart_) continue;
    c->pendingStart_ = false;
    if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStarts_.clear();
}

void Runtime::NoteHookSlots(const Component& c, int slot) {
  if (c.hasFixedUpdate_) fixedUpdaters_.push_back(slot);
  if (c.hasUpdate_) updaters_.push_back(slot);
  if (c.hasLateUpdate_) lateUpdaters_.push_back(slot);
}

void Runtime::FixedStep() {
  inFixedStep_ = true;
  size_t n = fixedUpdaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live_[static_cast<size_t>(fixedUpdaters_[i])];
    if (c && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
  }
  physics_->Step(fixedDeltaTime);
  inFixedStep_ = false;
  FlushDestroyed();
}

void Runtime::Frame(double unscaledDt) {
  CurrentScope current(this);
  double dt = std::clamp(unscaledDt, 0.0, kMaxFrameTime);
  unscaledDeltaTime_ = static_cast<float>(dt);
  double scaled = dt * std::max(0.0f, timeScale);
  deltaTime_ = static_cast<float>(scaled);
  ++frameCount_;
  time_ += scaled;
  unscaledTime_ += dt;

  input_.Sample();
  RunPendingStarts();

  fixedAccumulator_ += scaled;
  int steps = 0;
  while (fixedDeltaTime > 0 && fixedAccumulator_ + kTimeEpsilon >= fixedDeltaTime) {
    if (steps == kMaxStepsPerFrame) {
      fixedAccumulator_ = 0;  // drop what a long hitch owes beyond the cap
      break;
    }
    fixedAccumulator_ -= fixedDeltaTime;
    FixedStep();
    RunPendingStarts();
    ++steps;
  }
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

  size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live_[static_cast<size_t>(updaters_[i])];
    if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
  }
  RunRoutines();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Tick(deltaTime_, unscaledDeltaTime_);
  n = lateUpdaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live_[static_cast<size_t>(lateUpdaters_[i])];
    if (c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
  }

  if (!delayed_.empty()) {
    for (auto& d : delayed_)
      if (time_ + kTimeEpsilon >= d.at)
        if (auto go = d.go.lock()) Destroy(go.get());
    delayed_.erase(
        std::remove_if(delayed_.begin(), delayed_.end(),
                       [&](const DelayedDestroy& d) { return d.go.expired() || time_ + kTimeEpsilon >= d.at; }),
        delayed_.end());
  }
  FlushDestroyed();

  if (!pendingLoad_.empty()) {
    std::string path = std::exchange(pendingLoad_, {});
    std::string error;
    if (!ParseAndCommitScene(path, &error)) Debug::LogError(error);
  }
}

void Runtime::AddSystem(IFrameSystem* system) { systems_.push_back(system); }
void Runtime::RemoveSystem(IFrameSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Runtime::ApplicationFocus(bool focus) {
  CurrentScope current(this);
  for (size_t i = 0; i < live_.size(); ++i)
    if (Component* c = live_[i]; c && c->isActiveAndEnabled()) c->OnApplicationFocus(focus);
}

void Runtime::ApplicationPause(bool paused) {
  if (paused == applicationPaused_) return;
  applicationPaused_ = paused;
  for (size_t i = 0; i < live_.size(); ++i)
    if (Component* c = live_[i]; c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void Runtime::ApplicationQuit() {
  CurrentScope current(this);
  for (size_t i = 0; i < live_.size(); ++i)
    if (Component* c = live_[i]; c && !c->destroyed_) c->OnApplicationQuit();
}

// ---- scenes --------------------------------------------------------------------

std::string Runtime::ResolveScene(const std::string& ref) const {
  auto exists = [&](const std::string& p) {
    std::error_code ec;
    return fs::is_regular_file(FilePath(p), ec);
  };
  if (ref.empty()) return {};
  // The full reported path.
  if (ref.rfind("Assets/", 0) == 0 && ref.size() > 5 && ref.ends_with(kSceneExtension)) return exists(ref) ? ref : "";
  // A path below the content root without the extension.
  if (ref.find('/') != std::string::npos) {
    std::string p = "Assets/" + ref + kSceneExtension;
    return exists(p) ? p : "";
  }
  // A bare name: the first scene file of that name, in path order.
  std::error_code ec;
  fs::path dir = FilePath("Assets/Scenes");
  std::vector<std::string> hits;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != kSceneExtension) continue;
    if (it->path().stem().string() != ref) continue;
    hits.push_back(fs::relative(it->path(), options_.contentRoot).generic_string());
  }
  std::sort(hits.begin(), hits.end());
  return hits.empty() ? "" : hits.front();
}

bool Runtime::LoadScene(const std::string& ref) {
  std::string path = ResolveScene(ref);
  if (path.empty()) {
    Debug::LogError("Scene '" + ref + "' cannot be loaded: no scene file of that name or path under " +
                    FilePath("Assets/Scenes"));
    return false;
  }
  pendingLoad_ = path;
  return true;
}

bool Runtime::LoadSceneNow(const std::string& ref, std::string* error) {
  CurrentScope current(this);
  std::string path = ResolveScene(ref);
  if (path.empty()) {
    if (error)
      *error =
          "Scene '" + ref + "' cannot be loaded: no scene file of that name or path under " + FilePath("Assets/Scenes");
    return false;
  }
  return ParseAndCommitScene(path, error);
}

bool Runtime::ParseAndCommitScene(const std::string& path, std::string* error) {
  // Build the whole new scene off-line first: a broken file leaves the open
  // scenes as they are.
  LoadedScene built;
  std::string err;
  if (!loader_->BuildScene(path, built, err)) {
    if (error) *error = err;
    return false;
  }
  CommitScene(path, built);
  return true;
}

bool Runtime::LoadSceneText(const std::string& text, const std::string& path, std::string* error) {
  CurrentScope current(this);
  LoadedScene built;
  std::string err;
  if (!loader_->BuildSceneFromText(text, path, built, err)) {
    if (error) *error = err;
    return false;
  }
  CommitScene(path, built);
  return true;
}

void Runtime::CommitScene(const std::string& path, LoadedScene& built) {
  // The old scenes end while they are still active, so end-of-scene reports
  // name the scene that ends.
  for (auto& go : objects_)
    if (!go->dontDestroyOnLoad_ && !go->transform_.parent_ && !go->destroyed_) Destroy(go.get());
  FlushDestroyed();
  delayed_.erase(
      std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedDestroy& d) { return d.go.expired(); }),
      delayed_.end());
  for (auto& s : scenes_) s->isLoaded = false;
  scenes_.clear();
  auto scene = std::make_unique<Scene>();
  scene->name = fs::path(path).stem().string();
  scene->path = path;
  scene->runtime_ = this;
  active_ = scene.get();
  scenes_.push_back(std::move(scene));
  physics_->SetGravity(built.gravity);
  Commit(built.objects, active_);
}

// ---- static entry points -------------------------------------------------------

// Without a live runtime (a tool before its host exists, code running after the
// last host ended) the helpers answer neutrally instead of reaching through null.
float Time::deltaTime() { return Runtime::Current() ? Runtime::Current()->deltaTime() : 0.0f; }
float Time::unscaledDeltaTime() { return Runtime::Current() ? Runtime::Current()->unscaledDeltaTime() : 0.0f; }
float Time::fixedDeltaTime() { return Runtime::Current() ? Runtime::Current()->fixedDeltaTime : 0.02f; }
float Time::time() { return Runtime::Current() ? static_cast<float>(Runtime::Current()->time()) : 0.0f; }
float Time::timeScale() { return Runtime::Current() ? Runtime::Current()->timeScale : 1.0f; }
void Time::SetTimeScale(float scale) {
  if (Runtime* rt = Runtime::Current()) rt->timeScale = std::max(0.0f, scale);
}
int Time::frameCount() { return Runtime::Current() ? Runtime::Current()->frameCount() : 0; }
int Screen::width() { return Runtime::Current() ? Runtime::Current()->screenWidth() : 0; }
int Screen::height() { return Runtime::Current() ? Runtime::Current()->screenHeight() : 0; }
void Application::Quit() {
  if (Runtime* rt = Runtime::Current()) rt->quitRequested = true;
}
bool SceneManager::LoadScene(const std::string& ref) {
  return Runtime::Current() && Runtime::Current()->LoadScene(ref);
}
Scene& SceneManager::GetActiveScene() {
  if (Runtime* rt = Runtime::Current()) return rt->activeScene();
  static Scene none;
  return none;
}

// An object belongs to one runtime: destroying it goes there, whichever is current.
void Destroy(GameObject* go, float delay) {
  if (!go) return;
  if (Runtime* rt = go->runtime() ? go->runtime() : Runtime::Current()) rt->Destroy(go, delay);
}
void Destroy(Component* c) {
  if (!c) return;
  Runtime* own = c->gameObject().runtime();
  if (Runtime* rt = own ? own : Runtime::Current()) rt->Destroy(c);
}
void DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  if (Runtime* rt = go->runtime() ? go->runtime() : Runtime::Current()) rt->DontDestroyOnLoad(go);
}
GameObject* FindWithTag(const std::string& tag) {
  return Runtime::Current() ? Runtime::Current()->FindWithTag(tag) : nullptr;
}
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
  return Runtime::Current() ? Runtime::Current()->FindGameObjectsWithTag(tag) : std::vector<GameObject*>{};
}

// Read as what the value holds when another kind can stand for it (a blob of
// text, a number where text is expected); otherwise warned about once.
std::string Prefs::GetString(const std::string& key, const std::string& def) {
  return Runtime::Current() ? Runtime::Current()->store().ReadText(key, def) : def;
}
int Prefs::GetInt(const std::string& key, int def) {
  return Runtime::Current() ? Runtime::Current()->store().ReadInt(key, def) : def;
}
void Prefs::SetString(const std::string& key, const std::string& value) {
  if (Runtime* rt = Runtime::Current()) rt->store().SetString(key, value);
}
void Prefs::SetInt(const std::string& key, int value) {
  if (Runtime* rt = Runtime::Current()) rt->store().SetInt(key, value);
}
bool Prefs::HasKey(const std::string& key) { return Runtime::Current() && Runtime::Current()->store().HasKey(key); }
void Prefs::DeleteKey(const std::string& key) {
  if (Runtime* rt = Runtime::Current()) rt->store().DeleteKey(key);
}
void Prefs::DeleteAll() {
  if (Runtime* rt = Runtime::Current()) rt->store().DeleteAll();
}
bool Prefs::RetryPendingWrites() { return !Runtime::Current() || Runtime::Current()->store().RetryPendingWrites(); }
bool Prefs::WritesFailing() { return Runtime::Current() && Runtime::Current()->store().WritesFailing(); }

}  // namespace wf
