// The "Try again" prompt: a card with a restart button that appears when a
// play can no longer be won, so nobody waits for a ship that will never come
// back. It never blocks the playfield and the player may ignore it; the back
// key closes it, and it stays closed until its reason has passed and come
// again.
//
// Two reasons:
//   - the fuel tank is empty and a black hole has captured the ship (the ship
//     is inside its horizon: only a kick could get it out);
//   - the ship has been outside the level's area (LevelArea) for more than
//     `_outsideSeconds` of game time.
// The prompt goes away by itself when its reason does (a ship that drifts back
// into the area) and when the level ends or the ship is lost.
#pragma once
#include <string>

#include "flight/LevelArea.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/ui/Graphic.h"

namespace wf {

class Spaceship;

class TryAgainPrompt : public Component {
public:
  enum class Reason { None, Captured, OutsideArea };

  /// Seconds of game time the ship may spend outside the area.
  float _outsideSeconds = 3;
  /// The card (a FaderPanel), shown and hidden as a whole.
  Ref<GameObject> _card;
  /// The line under the heading that says what went wrong.
  Ref<Text> _reasonText;
  std::string _capturedText = "Out of fuel in a black hole";
  std::string _outsideText = "Drifted off into empty space";

  template <class F> static void Fields(F& f) {
    f.Add("_outsideSeconds", &TryAgainPrompt::_outsideSeconds);
    f.Add("_card", &TryAgainPrompt::_card);
    f.Add("_reasonText", &TryAgainPrompt::_reasonText);
    f.Add("_capturedText", &TryAgainPrompt::_capturedText);
    f.Add("_outsideText", &TryAgainPrompt::_outsideText);
  }

  /// Takes the level's area while everything is still at its start.
  void Start() override;
  void Update() override;

  /// Why the prompt is due now (whether shown or closed by the player).
  Reason reason() const { return reason_; }
  /// Whether the card is up.
  bool IsShown() const;
  /// Game seconds the ship has been outside the area without a break.
  float secondsOutside() const { return outside_; }
  const WorldRect& area() const { return area_; }

  /// Whether a black hole holds `ship` inside its horizon, as the gravity
  /// field decides it (a ship without elastic homing is never captured).
  static bool IsCaptured(const Spaceship& ship);

private:
  void Show(Reason why);
  void Hide();
  WorldRect area_;
  float outside_ = 0;
  Reason reason_ = Reason::None;
  Reason shownFor_ = Reason::None;
  bool dismissed_ = false;
};

}  // namespace wf
