// How a play is reported: a scene monitor reports each visit of a scene
// ("scene-start" on creation, "scene-end" with its duration on destruction);
// the level monitor adds the level's outcome, stars and the way the player
// left, and the progression events of the game-analytics client.
#pragma once
#include <array>
#include <cstdint>

#include "platform/analytics/EventAnalytics.h"
#include "platform/core/Clock.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class ITank;

/// The outcome of one play of a level (reported by name).
enum class LevelState : int32_t { Active = 0, Completed = 1, Failed = 2 };
template <> struct EnumNames<LevelState> { static constexpr std::array names{"Active", "Completed", "Failed"}; };
/// How the player left a level (reported by name).
enum class ExitAction : int32_t { Unknown = 0, Restart = 1, Menu = 2, GroupsMenu = 3, NextLevel = 4 };
template <> struct EnumNames<ExitAction> {
  static constexpr std::array names{"Unknown", "Restart", "Menu", "GroupsMenu", "NextLevel"};
};
const char* ToString(LevelState state);
const char* ToString(ExitAction action);

/// Starts the event-analytics client with the game's settings.
class AmplitudeManager {
public:
  static void Init();
};

class AnalyticsSceneMonitor : public Component {
public:
  void Awake() override;
  void OnDestroy() override;

protected:
  virtual void Init();
  virtual Properties GetStartProperties();
  virtual Properties GetEndProperties();
  virtual void WriteStartMetrics(const Properties& properties);
  virtual void WriteEndMetrics(const Properties& properties);

  DateTime _startTime;
};

class AnalyticsLevelMonitor : public AnalyticsSceneMonitor {
public:
  LevelState State = LevelState::Active;
  wf::ExitAction ExitAction = wf::ExitAction::Unknown;
  bool IncrementedStarsCount = false;

protected:
  void Init() override;
  Properties GetStartProperties() override;
  Properties GetEndProperties() override;
  void WriteStartMetrics(const Properties& properties) override;
  void WriteEndMetrics(const Properties& properties) override;

private:
  int StarsNow() const;
  // The ship's stars tank; a checked reference, since the ship may be gone by
  // the time the scene ends.
  Ref<Component> _palyerStarsTank;
  bool _passed = false;
};

}  // namespace wf
