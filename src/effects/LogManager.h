// The game's log switch. Enabled is on from the first use of the class and
// nothing turns it off. Log takes the message as a deferred action that writes
// one entry (Debug::Log or Debug::LogWarning); the action runs only while
// logging is on, so a message costs nothing to build while it is off.
//
//   LogManager::Log([&] { Debug::Log("Collected " + std::to_string(n)); });
#pragma once
#include <utility>

namespace wf {

class LogManager {
public:
  static bool Enabled;

  template <class Action> static void Log(Action&& action) {
    if (Enabled) std::forward<Action>(action)();
  }
};

}  // namespace wf
