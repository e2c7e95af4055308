#include "progress/GameManager.h"

#include "progress/SaveNotice.h"

#include "effects/LogManager.h"
#include "effects/SoundManager.h"
#include "levels/Levels.h"
#include "platform/analytics/EventAnalytics.h"
#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "progress/PaidLevelGroupsManager.h"
#include "progress/PaidLevelsManager.h"
#include "progress/ProgressStore.h"
#include "progress/ScenesHelper.h"
#include "progress/StarsManager.h"
#include "resources/Tank.h"
#include "settings/Settings.h"
#include "settings/SettingsPanel.h"

namespace wf {

namespace {
// Longest wait for the analytics servers when the game quits.
constexpr double kQuitFlushSeconds = 1.5;
}  // namespace

GameManager* GameManager::instance_ = nullptr;
GameManager::VictoryHandler GameManager::victoryHandler_;

bool GameManager::HasInstance() { return instance_ != nullptr; }

GameManager* GameManager::instance() {
  if (!instance_) {
    Runtime* rt = Runtime::Current();
    GameObject* go = rt->CreateObject("GameManager");
    instance_ = go->AddComponent<GameManager>();
    // Survives before the session starts too: StartGame may load a scene.
    DontDestroyOnLoad(go);
    instance_->StartGame();
  }
  return instance_;
}

void GameManager::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void GameManager::StartGame() {
  if (isGameStarted_ || sessionStarting_) return;
  sessionStarting_ = true;
  // First: the analytics clients start under the player's answer.
  Settings::Load();
  if (initEventAnalytics) initEventAnalytics();
  EventAnalytics::Instance().LogEvent("session-start");
  ProgressionAnalytics::Instance().Initialize();

  LoadPassedLevels();
  Scene& active = SceneManager::GetActiveScene();
  std::optional<std::string> name;
  if (ScenesHelper::IsLevel(&active)) name = ScenesHelper::GetLevelName(active);
  LoadCurrentLevel(name);
  DontDestroyOnLoad(&gameObject());
  if (!GetComponent<SaveNotice>()) gameObject().AddComponent<SaveNotice>();
  if (ScenesHelper::IsMain(&active)) {
    // The very first start asks about play statistics before anything is
    // played; the first level opens with the answer.
    Ref<GameManager> self(this);
    if (Settings::AnalyticsAsked() || !Runtime::Current()->asksPlayer() || !ConsentPanel::Open([self] {
          if (self) self->OpenStartScene();
        }))
      OpenStartScene();
  }
  isGameStarted_ = true;
  sessionStarting_ = false;
}

void GameManager::OpenStartScene() {
  std::optional<wf::LevelId> candidate;
  if (IsLevelPassed(LevelId())) {
    std::vector<wf::LevelId> children = Levels::GetСhildLevels(LevelId());
    if (!children.empty()) candidate = children.front();
  } else {
    candidate = LevelId();
  }
  if (candidate && StartLevel(*candidate)) return;
  OpenLevelGroupsMenu();
}

bool GameManager::StartLevel(const wf::LevelId& newLevelId) {
  if (IsLevelPaymentRequired(newLevelId) || !PaidLevelGroupsManager::IsLevelGroupPaid(newLevelId.Group())) return false;
  // A level whose scene is not in the game (yet) is refused like an unpaid
  // one: making it the current level would store a level that cannot open,
  // and the next start from the entry scene would stay stuck there.
  std::string scene = ScenesHelper::LevelScene(newLevelId);
  if (Runtime::Current()->ResolveScene(scene).empty()) {
    Debug::LogWarning("Level " + newLevelId.ToString() + " has no scene yet ('" + scene + "'); it cannot be started");
    return false;
  }
  levelId_ = newLevelId;
  StartLevel(scene, false);
  return true;
}

void GameManager::StartLevel(const std::string& sceneName, bool restart) {
  if (!SceneManager::LoadScene(sceneName))
    Debug::LogWarning("Scene '" + sceneName + "' cannot be loaded; staying in '" + SceneManager::GetActiveScene().name +
                      "'");
  // The save follows the load request at once, before the new scene is up.
  if (!restart) SaveCurrentLevel();
}

void GameManager::StartNextLevel() {
  if (auto* m = monitor()) m->ExitAction = ExitAction::NextLevel;
  std::vector<wf::LevelId> children = Levels::GetСhildLevels(LevelId());
  if (!children.empty()) StartLevel(children.front());
}

void GameManager::RestartLevel(float delay) {
  if (auto* m = monitor()) m->ExitAction = ExitAction::Restart;
  StartCoroutine(RestartInternal(delay));
}

Routine GameManager::RestartInternal(float delay) {
  // Even a zero wait suspends once, so the reload never happens within the call.
  co_await Wait(delay);
  StartLevel(SceneManager::GetActiveScene().path, true);
}

void GameManager::GameOver(float delay) {
  // A level's end is when a save that failed is tried again.
  Prefs::RetryPendingWrites();
  if (auto* m = monitor()) m->State = LevelState::Failed;
  RestartLevel(delay);
}

void GameManager::CompleteLevel(float delay) {
  // The ship is found now, while it is still active: the exit hides it right after.
  GameObject* ship = FindWithTag("Player");
  PlayerTank* stars = FindPlayerTank(ship, UnitType::Stars);
  const bool passedBefore = IsLevelPassed(LevelId());
  bool improved = StarsManager::Save(LevelId(), stars ? stars->Quantity : 0);
  // Only a level flown before has a best to beat.
  lastRunBeatBest_ = improved && passedBefore;
  if (auto* m = monitor()) {
    m->State = LevelState::Completed;
    m->IncrementedStarsCount = improved;
  }
  passedLevels_.push_back(LevelId());
  SavePassedLevels();
  SaveCurrentLevel();
  StartCoroutine(ShowVictoryScreen(Ref<GameObject>(ship), delay));
}

Routine GameManager::ShowVictoryScreen(Ref<GameObject> player, float delay) {
  co_await Wait(delay);
  if (victoryHandler_) victoryHandler_(player.get());
  else Debug::Log("Victory screen would show now");
}

void GameManager::SetVictoryHandler(VictoryHandler handler) { victoryHandler_ = std::move(handler); }

void GameManager::OpenLevelsMenu(LevelGroup group) {
  if (ScenesHelper::IsLevel())
    if (auto* m = monitor()) m->ExitAction = ExitAction::Menu;
  if (IsGroupPaymentRequired(group)) return;
  SceneManager::LoadScene(ScenesHelper::LevelsMenuScene(group));
}

void GameManager::OpenLevelGroupsMenu() {
  if (ScenesHelper::IsLevel())
    if (auto* m = monitor()) m->ExitAction = ExitAction::GroupsMenu;
  SceneManager::LoadScene(ScenesHelper::kLevelGroupsMenuScene);
}

bool GameManager::IsLevelPassed(const wf::LevelId& levelId) const {
  for (const wf::LevelId& l : passedLevels_)
    if (l == levelId) return true;
  return false;
}

bool GameManager::IsLevelAvailable(const wf::LevelId& levelId) const {
  for (const wf::LevelId& parent : Levels::GetParentLevels(levelId, false))
    if (!IsLevelPassed(parent)) return false;
  return true;
}

std::optional<wf::LevelId> GameManager::GetFirstNotPassedLevelInGroup(LevelGroup group) const {
  std::optional<wf::LevelId> level = Levels::GetFirstLevelInGroup(group);
  while (level && IsLevelPassed(*level)) {
    level = Levels::GetNextLevel(*level);
    if (level && level->Group() != group) return std::nullopt;
  }
  return level;
}

bool GameManager::IsLevelPaymentRequired(const wf::LevelId& levelId) const {
  return PaidLevelsManager::IsPaymentRequired(levelId);
}

bool GameManager::IsGroupPaymentRequired(LevelGroup group) const {
  return PaidLevelGroupsManager::IsPaymentRequired(group);
}

bool GameManager::BuyGroup(LevelGroup group) {
  bool success = PaidLevelGroupsManager::Buy(group);
  EventAnalytics::Instance().LogEvent("level-group-unlock", {{"succsess", success}, {"name", wf::ToString(group)}});
  return success;
}

bool GameManager::BuyLevel(const wf::LevelId& levelId) {
  bool success = PaidLevelsManager::Buy(levelId);
  EventAnalytics::Instance().LogEvent("level-unlock", {{"succsess", success}, {"name", levelId.ToString()}});
  return success;
}

void GameManager::Update() {
  if (!isGameStarted_) return;
  Audio::Pump();
  SoundManager::FollowScene();
  EventAnalytics::Instance().Pump();
  ProgressionAnalytics::Instance().Pump();
}

void GameManager::OnApplicationFocus(bool focus) {
  Properties p{{"scene", SceneManager::GetActiveScene().path}};
  if (ScenesHelper::IsLevel())
    if (auto* m = monitor()) p["state"] = std::string(ToString(m->State));
  EventAnalytics::Instance().LogEvent(focus ? "application-focus" : "application-unfocus", p);
}

void GameManager::OnApplicationQuit() {
  EventAnalytics::Instance().LogEvent("session-end", {{"scene", SceneManager::GetActiveScene().path}});
  // Both clients flush side by side, whatever state their servers are in,
  // within the part of the 2 s that docs/analytics.md promises for quitting
  // that is left after the frame that saw the quit and before the process
  // ends (about 0.1 s here; a request still under way is then abandoned at
  // once and its events wait for the next start).
  EventUploader::FlushAll({EventAnalytics::Instance().uploader(), ProgressionAnalytics::Instance().uploader()},
                          kQuitFlushSeconds);
}

void GameManager::LoadPassedLevels() { passedLevels_ = ProgressStore::LoadPassedLevels(); }
void GameManager::SavePassedLevels() { ProgressStore::SavePassedLevels(passedLevels_); }
void GameManager::LoadCurrentLevel(std::optional<std::string> fullName) {
  levelId_ = ProgressStore::LoadCurrentLevel(fullName ? std::optional<std::string_view>(*fullName) : std::nullopt);
}
void GameManager::SaveCurrentLevel() { ProgressStore::SaveCurrentLevel(levelId_); }

}  // namespace wf
