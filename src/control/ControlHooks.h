// What the controls ask of the modules above them. The HUD's pause menu sits
// above the controls in the game's stack, so it installs the answer when it
// registers its types; the controls ask exactly where they asked the pause
// menu before. Unset: the game is never paused.
#pragma once
#include <functional>

namespace wf {

struct ControlHooks {
  /// Whether a pause menu is open; asked every frame before a control reads
  /// the pointer (PauseMenu::IsGamePaused).
  static inline std::function<bool()> isGamePaused;

  static bool IsGamePaused() { return isGamePaused && isGamePaused(); }
};

}  // namespace wf
