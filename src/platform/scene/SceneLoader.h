// Scene and template (prefab) files: JSON read into scene objects.
//
// The format is described for level designers in docs/scene-format.md. A file is
// built completely off-line before anything of it goes live: a file that does not
// parse, an unknown component type or field, a value of the wrong type or a
// dangling reference gives one error naming the file, the object and the field,
// and nothing of that file is loaded.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/Fields.h"

namespace wf {

class Runtime;

/// A template: a parsed object tree that can be placed in scenes and created at
/// run time, as often as wanted.
class Prefab {
public:
  /// Project path, "Assets/Prefabs/Boom.json".
  std::string path;
  /// The root object, as in the file.
  Json root;
};

/// A scene built off-line, ready to be committed.
struct LoadedScene {
  std::vector<std::shared_ptr<GameObject>> objects;  // parents before children
  std::optional<Vector2> gravity;
};

class SceneLoader {
public:
  explicit SceneLoader(Runtime& runtime) : runtime_(runtime) {}

  /// Builds the scene file at `path` (project path). On failure `error` holds
  /// the one error and `out` is left empty. A file read before in this process
  /// whose text is the same is not parsed again.
  bool BuildScene(const std::string& path, LoadedScene& out, std::string& error);
  /// Builds a scene from JSON text; `file` names it in errors.
  bool BuildSceneFromText(const std::string& text, const std::string& file, LoadedScene& out, std::string& error);

  /// A template by reference: "Prefabs/Boom" (below Assets/, no extension) or
  /// "Assets/Prefabs/Boom.json". Templates are cached for the run; one that
  /// another world of this process parsed from the same text is shared.
  PrefabRef LoadPrefab(const std::string& ref, std::string& error);

  /// Builds the template's objects off-line (root first).
  bool BuildPrefab(const Prefab& prefab, std::vector<std::shared_ptr<GameObject>>& out, std::string& error);

private:
  bool BuildSceneFromDocument(const Json& doc, const std::string& file, LoadedScene& out, std::string& error);

  Runtime& runtime_;
  std::map<std::string, PrefabRef> prefabs_;
};

/// Creates the template's objects at a world position and rotation (degrees),
/// under `parent` when given; they wake at once. Null (with the error logged)
/// when the template cannot be built.
GameObject* Instantiate(const PrefabRef& prefab, Vector3 position, float rotation = 0, Transform* parent = nullptr);
/// Creates the template's objects under `parent`, keeping the template's local pose.
GameObject* Instantiate(const PrefabRef& prefab, Transform* parent = nullptr);

/// Templates by path below "Assets/Resources/", without extension ("Map/Galaxy").
class Resources {
public:
  static PrefabRef Load(const std::string& path);
};

}  // namespace wf
