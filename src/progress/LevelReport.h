// What the game manager reports about the running play of a level: how it
// ended and how the player left. The level's analytics monitor is the report:
// it hands itself to the game manager when its level starts and sends what it
// holds when its scene ends. The report lives here, with the game manager that
// writes it: the analytics sit above the progress in the game's stack.
#pragma once
#include <array>
#include <cstdint>

#include "platform/scene/FieldsFwd.h"

namespace wf {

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

class LevelReport {
public:
  virtual ~LevelReport() = default;
  LevelState State = LevelState::Active;
  wf::ExitAction ExitAction = wf::ExitAction::Unknown;
  /// The play saved more stars than the level's best before it.
  bool IncrementedStarsCount = false;
};

}  // namespace wf
