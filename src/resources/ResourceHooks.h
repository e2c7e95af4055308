// What the tanks and the exit hand on to the modules above them. The resources
// sit low in the game's stack, below the game manager (progress) and the HUD,
// so those modules install these hooks when they register their types; each
// hook runs exactly where the tank or the exit reaches its moment, so the order
// of what happens stays the tank's and the exit's. An unset hook does nothing.
#pragma once
#include <functional>

namespace wf {

class GameObject;

struct ResourceHooks {
  /// The ship is lost (its health tank reached 0), called before the ship is
  /// hidden: the HUD's "Ship lost" moment (ShipLost::Play).
  static inline std::function<void(GameObject& ship)> shipLost;
  /// The ship is lost and hidden: the game manager's GameOver(delay), delay in
  /// seconds of game time.
  static inline std::function<void(float delay)> gameOver;
  /// The exit met the ship, before it is hidden: the game manager's
  /// CompleteLevel(delay), delay in seconds of game time.
  static inline std::function<void(float delay)> completeLevel;
  /// The fuel bar's shake (HUD): the engine starts it when a kick finds the
  /// fuel short, fuel arriving in the ship's tank ends it.
  static inline std::function<void()> shakeFuelBar;
  static inline std::function<void()> stopFuelBarShake;

  static void ShipLost(GameObject& ship) {
    if (shipLost) shipLost(ship);
  }
  static void GameOver(float delay) {
    if (gameOver) gameOver(delay);
  }
  static void CompleteLevel(float delay) {
    if (completeLevel) completeLevel(delay);
  }
  static void ShakeFuelBar() {
    if (shakeFuelBar) shakeFuelBar();
  }
  static void StopFuelBarShake() {
    if (stopFuelBarShake) stopFuelBarShake();
  }
};

}  // namespace wf
