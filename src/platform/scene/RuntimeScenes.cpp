// Scenes: resolving a scene reference to its file, loading it (at the end of
// the frame or at once) and replacing the open scenes with it.
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneLoader.h"

namespace fs = std::filesystem;

namespace wf {

namespace {
constexpr const char* kSceneExtension = ".json";
}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  if (!runtime_) return out;
  for (auto& go : runtime_->objects())
    if (go->scene() == this && !go->transform().parent() && !go->destroyed()) out.push_back(go.get());
  return out;
}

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

}  // namespace wf
