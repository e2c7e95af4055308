// The flight of a collected star to the next free slot of the HUD's star row.
#pragma once
#include <string>

#include "resources/SpriteCollectingAnimation.h"

namespace wf {

/// The HUD's count of collected stars, which a flying star lands on: the HUD's
/// StarsHUD is one. It lives here, with the flight that uses it: the HUD sits
/// above the resources in the game's stack.
class IStarsCounter {
public:
  virtual ~IStarsCounter() = default;
  /// Stars whose flight has started (landed ones included).
  virtual int Reserved() const = 0;
  /// One more star is on its way; it flies to slot Reserved() + 1 (from 1),
  /// read before this call.
  virtual void Reserve() = 0;
  /// One more star has landed.
  virtual void Add() = 0;
  /// Sets `position` to the screen position of star slot `slot` (from 1);
  /// false, with `why`, when the HUD has no row to show it.
  virtual bool SlotPosition(int slot, Vector3& position, std::string& why) const = 0;
};

/// Flies a star sprite from the ship to star slot Reserved + 1 of the HUD and
/// reserves that slot as the flight starts, so the next star, even one started
/// in the same frame, flies to the following slot. The landing counts the star
/// on the StarsHUD, and the slot then shows as received.
class StarsCollectingAnimation : public SpriteCollectingAnimation {
public:
  void Show(Vector3 unitPosition) override;

protected:
  void Landed() override;

private:
  Ref<Component> counter_;  // the StarsHUD the star lands on
};

}  // namespace wf
