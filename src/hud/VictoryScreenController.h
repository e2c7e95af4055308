// The victory screen's ways on: the levels menu of the level's group, the menu
// of level groups, a restart, and the next level. The next level is offered only
// when it lies in the same group; otherwise the level-groups button takes its
// place.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/ui/Graphic.h"

namespace wf {

class VictoryScreenController : public Component {
public:
  /// The next-level button; shown by the scene.
  Ref<GameObject> GoToNextLevel;
  /// The level-groups button; hidden by the scene.
  Ref<GameObject> GoToLevelGroups;
  /// Shows the title of the level just won; may be unset.
  Ref<Text> _levelTitle;
  /// "New best!": shown when the run beat the level's earlier best; may be unset.
  Ref<GameObject> _newBest;

  template <class F> static void Fields(F& f) {
    f.Add("GoToNextLevel", &VictoryScreenController::GoToNextLevel);
    f.Add("GoToLevelGroups", &VictoryScreenController::GoToLevelGroups);
    f.Add("_levelTitle", &VictoryScreenController::_levelTitle);
    f.Add("_newBest", &VictoryScreenController::_newBest);
    f.Method("OpenLevels", &VictoryScreenController::OpenLevels);
    f.Method("OpenLevelGrups", &VictoryScreenController::OpenLevelGrups);
    f.Method("Restart", &VictoryScreenController::Restart);
    f.Method("StartNextLevel", &VictoryScreenController::StartNextLevel);
  }

  /// The levels menu of the current level's group.
  void OpenLevels();
  /// The menu of level groups.
  void OpenLevelGrups();
  /// Reloads the level at once (no delay).
  void Restart();
  /// The first child of the current level.
  void StartNextLevel();

  /// Hands UIManager::ShowVictoryScreen to the game manager's victory routine
  /// for as long as this screen lives.
  void Awake() override;
  /// Writes the level's title and decides between the next-level and the
  /// level-groups button once, when the level starts.
  void Start() override;
  void OnDestroy() override;
  /// Called as the screen shows: "New best!" when the run beat the best.
  void ShowResult();

private:
  // The screen whose handler is registered now: a screen that ends after a
  // newer one woke must not unregister the newer one.
  static inline VictoryScreenController* registered_ = nullptr;
};

}  // namespace wf
