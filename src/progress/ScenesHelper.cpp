/*
 * Classifies scenes by name or path and forms the names used to load them. The three queries go
 * through OrActive, so a null scene means the active one, and without a runtime they return false.
 * The work is on text alone; whether a scene exists is not checked.
 */
#include "progress/ScenesHelper.h"

#include <string_view>

#include "platform/scene/Runtime.h"

namespace wf {
namespace {

const Scene* OrActive(const Scene* scene) {
  if (scene) return scene;
  Runtime* runtime = Runtime::Current();
  return runtime ? &runtime->activeScene() : nullptr;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  // The size test must come first: for a shorter text the unsigned subtraction would wrap and
  // substr would throw.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// One left-to-right pass, as a text replace does: occurrences that the removal
// itself brings together are left in place.
std::string RemoveAll(const std::string& text, std::string_view what) {
  std::string out;
  size_t from = 0;
  // `what` must not be empty, or `from` would never advance. Removing "ab" from "aabb" gives "ab".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
    out.append(text, from, at - from);
    from = at + what.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

const std::string& LevelsMenuTail() {
  static const std::string tail = std::string("/LevelsMenu") + ScenesHelper::kSceneExtension;
  return tail;
}

}  // namespace

bool ScenesHelper::IsMain(const Scene* scene) {
  scene = OrActive(scene);
  return scene && scene->name == kMainSceneName;
}

bool ScenesHelper::IsMenu(const Scene* scene) {
  scene = OrActive(scene);
  static const std::string groupsTail = std::string("/") + kLevelGroupsMenuScene + kSceneExtension;
  return scene && (EndsWith(scene->path, LevelsMenuTail()) || EndsWith(scene->path, groupsTail));
}

bool ScenesHelper::IsLevel(const Scene* scene) {
  scene = OrActive(scene);
  // A group's levels menu lies in the same folder as its levels, so only the tail tells them
  // apart.
  return scene && scene->path.starts_with(kLevelsFolder) && !EndsWith(scene->path, LevelsMenuTail());
}

std::string ScenesHelper::GetLevelName(const Scene& scene) {
  return RemoveAll(RemoveAll(scene.path, std::string(kLevelsFolder) + "/"), kSceneExtension);
}

// Names for loading leave out the leading "Assets/" and the extension that scene paths carry.
std::string ScenesHelper::LevelScene(const LevelId& levelId) { return "Scenes/Levels/" + levelId.ToString(); }

std::string ScenesHelper::LevelsMenuScene(LevelGroup group) {
  return "Scenes/Levels/" + ToString(group) + "/LevelsMenu";
}

}  // namespace wf
