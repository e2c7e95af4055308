// How a play is reported: a scene monitor reports each visit of a scene
// ("scene-start" on creation, "scene-end" with its duration on destruction);
// the level monitor adds the level's outcome, stars and the way the player
// left, and the progression events of the game-analytics client.
#pragma once
#include "platform/analytics/EventAnalytics.h"
#include "platform/core/Clock.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "progress/LevelReport.h"

namespace wf {

class ITank;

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

  DateTime startTime_;
};

/// The level's report for the game manager (State, ExitAction,
/// IncrementedStarsCount), sent when the level scene ends.
class AnalyticsLevelMonitor : public AnalyticsSceneMonitor, public LevelReport {
public:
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
  Ref<Component> playerStarsTank_;
  bool passed_ = false;
};

}  // namespace wf
