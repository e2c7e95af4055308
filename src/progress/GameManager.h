// The one long-lived object of a play session: starts the session, knows the
// current level and carries out every move between scenes. Reached through
// GameManager::instance(), which creates and starts it on first use, from any
// scene.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "levels/LevelId.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "progress/LevelReport.h"

namespace wf {

class GameManager : public Component {
public:
  /// The single manager: made on first read (a surviving object named
  /// "GameManager"), started at once. Made anew if its object was destroyed.
  static GameManager* instance();
  /// Whether a live manager exists, without making one.
  static bool HasInstance();

  /// The current level.
  const wf::LevelId& LevelId() const { return *levelId_; }
  /// The level monitor of the running level scene, a LevelReport; it stores
  /// itself here.
  Ref<Component> Monitor;
  /// The running level's report (its monitor), or null.
  LevelReport* monitor() const { return dynamic_cast<LevelReport*>(Monitor.get()); }

  /// Starts the event-analytics client, first thing of the session (the
  /// analytics module, above, installs AmplitudeManager::Init here).
  static inline std::function<void()> initEventAnalytics;

  /// Starts the session once: analytics, saved progress, the first scene.
  void StartGame();
  /// Loads the level's scene unless the level or its group must be paid for;
  /// true when the scene is being loaded.
  bool StartLevel(const wf::LevelId& newLevelId);
  /// Goes on with the first child of the current level.
  void StartNextLevel();
  /// Reloads the active scene after `delay` seconds of game time; never within the call.
  void RestartLevel(float delay = 0);
  /// Marks the level failed and restarts it after `delay`.
  void GameOver(float delay);
  /// Saves stars and progress and shows the victory screen after `delay`.
  void CompleteLevel(float delay);
  void OpenLevelsMenu(LevelGroup group);
  void OpenLevelGroupsMenu();

  bool IsLevelPassed(const wf::LevelId& levelId) const;
  /// True when every parent of the level inside its own group is passed.
  bool IsLevelAvailable(const wf::LevelId& levelId) const;
  std::optional<wf::LevelId> GetFirstNotPassedLevelInGroup(LevelGroup group) const;

  bool IsLevelPaymentRequired(const wf::LevelId& levelId) const;
  bool IsGroupPaymentRequired(LevelGroup group) const;
  /// Buys when the total of best stars reaches the price; reported to analytics.
  bool BuyLevel(const wf::LevelId& levelId);
  bool BuyGroup(LevelGroup group);

  /// Passed levels in the order of completion (a level completed again is repeated).
  const std::vector<wf::LevelId>& PassedLevels() const { return passedLevels_; }
  bool IsGameStarted() const { return isGameStarted_; }
  /// Whether the last completed run brought more stars than the best of the
  /// level's earlier runs (false for a first completion).
  bool LastRunBeatBest() const { return lastRunBeatBest_; }

  /// What the victory routine calls when its wait ends, with the ship (the
  /// victory screen registers itself here).
  using VictoryHandler = std::function<void(GameObject* player)>;
  static void SetVictoryHandler(VictoryHandler handler);

  /// Hands the analytics clients' pending log lines to the log, once a frame.
  void Update() override;
  void OnApplicationFocus(bool focus) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

private:
  void OpenStartScene();
  void StartLevel(const std::string& sceneName, bool restart);
  Routine RestartInternal(float delay);
  Routine ShowVictoryScreen(Ref<GameObject> player, float delay);
  void LoadPassedLevels();
  void SavePassedLevels();
  void LoadCurrentLevel(std::optional<std::string> fullName);
  void SaveCurrentLevel();

  std::optional<wf::LevelId> levelId_;
  std::vector<wf::LevelId> passedLevels_;
  bool isGameStarted_ = false;
  bool sessionStarting_ = false;
  bool lastRunBeatBest_ = false;
  static GameManager* instance_;
  static VictoryHandler victoryHandler_;
};

/// Starts the session from the entry scene.
class Loader : public Component {
public:
  void Start() override { GameManager::instance()->StartGame(); }
};

}  // namespace wf
