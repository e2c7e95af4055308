// The moment the ship is lost (its last heart gone): the ship bursts, "Ship
// lost" shows over the playfield, and a pull under way is given up, all in the
// second before the game manager reloads the level. Nothing of the lost
// attempt is carried into the next one.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// On the HUD's "Ship Lost" object (with a CanvasGroup that shows it).
class ShipLost : public Component {
public:
  /// The ship's burst, made where the ship was.
  PrefabRef _burstFx;
  /// Seconds of game time for the text to fade in.
  float _fadeIn = 0.25f;

  template <class F> static void Fields(F& f) {
    f.Add("_burstFx", &ShipLost::_burstFx);
    f.Add("_fadeIn", &ShipLost::_fadeIn);
  }

  /// Plays the moment for `ship` with the scene's ShipLost, if it has one; the
  /// pull under way ends without a kick either way. Call before the ship is
  /// hidden.
  static void Play(GameObject& ship);

  void Awake() override;
  /// Shows the text and runs the burst at `at`; once per level.
  void Show(Vector3 at);
  bool shown() const { return shown_; }

private:
  bool shown_ = false;
};

}  // namespace wf
