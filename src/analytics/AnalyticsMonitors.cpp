/*
 * Turns the life of a monitor component into analytics events: Awake runs Init, then collects and
 * writes the start properties, and OnDestroy collects and writes the end ones. The level monitor
 * overrides these steps, calling the scene version first in each and adding to its result. Init
 * has to run before the others, since it sets the start time, the passed flag and the stars tank
 * they read. The scene is looked up when an event is built, not stored at creation.
 */
#include "analytics/AnalyticsMonitors.h"

#include "effects/LogManager.h"
#include "levels/LevelId.h"
#include "levels/Levels.h"
#include "platform/analytics/AnalyticsSettings.h"
#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "progress/GameManager.h"
#include "progress/ScenesHelper.h"
#include "progress/StarsManager.h"
#include "resources/Tank.h"

namespace wf {

// Called through GameManager::initEventAnalytics, the hook that RegisterAnalyticsTypes installs.
void AmplitudeManager::Init() {
  EventAnalytics& client = EventAnalytics::Instance();
  AnalyticsSettings settings = LoadAnalyticsSettings();
  client.SetServerUrl(settings.eventsUrl);
  client.SetLogging(true);
  client.TrackSessionEvents(true);
  client.Init(settings.apiKey);
  LogManager::Log([] { Debug::Log("Amplitude initialized"); });
}

// Start time and duration both come from the runtime's clock, so they stay comparable; a Runtime
// must be current.
static DateTime UtcNow() { return Runtime::Current()->clock().UtcNow(); }
static std::string ActiveScenePath() { return SceneManager::GetActiveScene().path; }

// ---- scene monitor -------------------------------------------------------------

void AnalyticsSceneMonitor::Awake() {
  Init();
  WriteStartMetrics(GetStartProperties());
}

void AnalyticsSceneMonitor::OnDestroy() { WriteEndMetrics(GetEndProperties()); }

void AnalyticsSceneMonitor::Init() { startTime_ = UtcNow(); }

Properties AnalyticsSceneMonitor::GetStartProperties() { return {{"scene", ActiveScenePath()}}; }

Properties AnalyticsSceneMonitor::GetEndProperties() {
  Properties p{{"scene", ActiveScenePath()}};
  p["duration"] = UtcNow() - startTime_;
  return p;
}

void AnalyticsSceneMonitor::WriteStartMetrics(const Properties& properties) {
  EventAnalytics::Instance().LogEvent("scene-start", properties);
}

void AnalyticsSceneMonitor::WriteEndMetrics(const Properties& properties) {
  EventAnalytics::Instance().LogEvent("scene-end", properties);
}

// ---- level monitor -------------------------------------------------------------

void AnalyticsLevelMonitor::Init() {
  AnalyticsSceneMonitor::Init();
  GameManager* gm = GameManager::instance();  // starts the session when launched in this level
  gm->Monitor = this;
  // Without a ship or a stars tank on it this stays null, and StarsNow then reports 0.
  playerStarsTank_ = nullptr;
  if (GameObject* ship = FindWithTag("Player")) {
    for (auto& c : ship->components()) {
      auto* tank = dynamic_cast<ITank*>(c.get());
      if (tank && !c->destroyed() && tank->GetUnitType() == UnitType::Stars) {
        playerStarsTank_ = c.get();
        break;
      }
    }
  }
  // Read once, so the start and end events carry the same value even if this play changes it.
  passed_ = gm->IsLevelPassed(gm->LevelId());
}

int AnalyticsLevelMonitor::StarsNow() const {
  auto* tank = dynamic_cast<ITank*>(playerStarsTank_.get());
  return tank ? tank->GetQuantity() : 0;
}

Properties AnalyticsLevelMonitor::GetStartProperties() {
  Properties p = AnalyticsSceneMonitor::GetStartProperties();
  p["passed"] = passed_;
  const wf::LevelId& id = GameManager::instance()->LevelId();
  const Level* level = Levels::Get(id);
  // A level with 5 stars of which 3 are stored gives 2. An unknown level counts as having 0.
  p["stars-disadvantage"] = (level ? level->Stars() : 0) - StarsManager::Get(id);
  return p;
}

// The level of the scene that is active now (the one that starts or ends).
static std::optional<LevelId> ActiveLevel() {
  return LevelId::TryParse(ScenesHelper::GetLevelName(SceneManager::GetActiveScene()));
}

void AnalyticsLevelMonitor::WriteStartMetrics(const Properties& properties) {
  AnalyticsSceneMonitor::WriteStartMetrics(properties);
  // A scene name that does not parse as a level id still gets its scene event, but no progression
  // event.
  if (auto id = ActiveLevel())
    ProgressionAnalytics::Instance().AddProgressionEvent(ProgressionStatus::Start, wf::ToString(id->Group()),
                                                         id->Name());
}

Properties AnalyticsLevelMonitor::GetEndProperties() {
  Properties p = AnalyticsSceneMonitor::GetEndProperties();
  p["state"] = std::string(ToString(State));
  p["stars"] = StarsNow();
  p["stars-increment"] = IncrementedStarsCount;
  p["end-reason"] = std::string(ToString(ExitAction));
  p["passed"] = passed_;
  return p;
}

void AnalyticsLevelMonitor::WriteEndMetrics(const Properties& properties) {
  AnalyticsSceneMonitor::WriteEndMetrics(properties);
  if (auto id = ActiveLevel()) {
    // Every state other than Completed is sent as Fail.
    ProgressionStatus status = State == LevelState::Completed ? ProgressionStatus::Complete : ProgressionStatus::Fail;
    ProgressionAnalytics::Instance().AddProgressionEvent(status, wf::ToString(id->Group()), id->Name(), StarsNow());
  }
}

}  // namespace wf
