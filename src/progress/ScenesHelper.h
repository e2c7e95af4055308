// Scene naming: the rules that tie scene paths to levels and menus. No table
// lists the scenes; a level's scene is "Assets/Scenes/Levels/{group}/{name}"
// plus the scene-file extension, so its full name can be read off its path
// and the scene to load formed from the full name.
//
//   entry scene            named "Main", outside the levels folder
//   level scene            Assets/Scenes/Levels/Intro/1.json
//   a group's levels menu  Assets/Scenes/Levels/Enemies/LevelsMenu.json
//   menu of level groups   .../LevelGroupsMenu.json, outside the levels folder
#pragma once
#include <string>

#include "levels/LevelId.h"

namespace wf {

class Scene;

class ScenesHelper {
public:
  /// The extension of scene files in the paths the engine reports.
  static constexpr const char* kSceneExtension = ".json";
  /// Every path that begins with this is a level scene or a group's levels menu.
  static constexpr const char* kLevelsFolder = "Assets/Scenes/Levels";
  static constexpr const char* kMainSceneName = "Main";
  static constexpr const char* kLevelGroupsMenuScene = "LevelGroupsMenu";
  /// The level map of the whole tree, outside the levels folder.
  static constexpr const char* kMapScene = "Map";

  /// The scene's name is exactly "Main" (the path is not consulted). Without a
  /// scene, the active scene; false when no game is running.
  static bool IsMain(const Scene* scene = nullptr);
  /// The scene is a group's levels menu or the menu of level groups: its path
  /// ends with "/LevelsMenu" or "/LevelGroupsMenu" plus the extension.
  static bool IsMenu(const Scene* scene = nullptr);
  /// The scene is a level scene: its path begins with the levels folder and
  /// does not end with "/LevelsMenu" plus the extension.
  static bool IsLevel(const Scene* scene = nullptr);
  /// The level's full name read off a level scene's path: every occurrence of
  /// "Assets/Scenes/Levels/", then of the extension, removed ("Intro/1"). For
  /// other scenes the result is no valid full name.
  static std::string GetLevelName(const Scene& scene);

  /// The scene to load for a level: "Scenes/Levels/Intro/1".
  static std::string LevelScene(const LevelId& levelId);
  /// The scene to load for a group's levels menu: "Scenes/Levels/Enemies/LevelsMenu".
  static std::string LevelsMenuScene(LevelGroup group);
};

}  // namespace wf
