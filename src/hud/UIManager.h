// The swap from the in-level HUD to the victory screen at the end of a level.
#pragma once

namespace wf {

class GameObject;

/// A plain class without state: the panels it swaps are found by tag when it runs.
class UIManager {
public:
  /// Turns the ship's circle collider off (the ship touches nothing more), shows
  /// the panel tagged "VictoryScreen" and hides the one tagged "HUD", in that
  /// order, through their Overlay components. Called by the game manager's
  /// victory routine once its wait has ended. A missing ship, panel or Overlay
  /// is logged as a warning naming it; the other steps still run.
  static void ShowVictoryScreen(GameObject* player);
};

}  // namespace wf
