// The runtime itself: what it owns, how it starts and ends, and "the" runtime
// that game code talks to.
#include "platform/scene/Runtime.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TemplatePools.h"
#include "platform/store/Store.h"

namespace fs = std::filesystem;

namespace wf {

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
  pools_ = std::make_unique<TemplatePools>(*this);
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
  pools_.reset();
  Retire();
}

// The runtime is the one kind of world.
Runtime* Runtime::Current() { return static_cast<Runtime*>(World::Current()); }
Runtime* GameObject::runtime() const { return static_cast<Runtime*>(world_); }

void Runtime::ReserveRoom(size_t objects, size_t components) {
  objects_.reserve(objects_.size() + objects);
  dying_.reserve(objects_.size() + objects);
  for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) list->reserve(list->size() + components);
  live_.reserve(live_.size() + components);
  pendingStarts_.reserve(pendingStarts_.size() + components);
  destroyQueue_.reserve(destroyQueue_.size() + objects);
  delayed_.reserve(delayed_.size() + objects);
  subtree_.reserve(objects);
  walk_.reserve(objects);
}

std::string Runtime::FilePath(const std::string& projectPath) const {
  return (fs::path(options_.contentRoot) / projectPath).lexically_normal().string();
}

}  // namespace wf
