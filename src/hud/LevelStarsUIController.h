// A row of star slots: each slot has an empty look and an earned look, and the
// row shows Value earned stars out of Total possible ones. Level tiles set it
// from the saved progress; in a level StarsHUD feeds it the landed stars.
#pragma once
#include <vector>

#include "hud/UnitUIController.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class LevelStarsUIController : public Component, public IUnitUIController {
public:
  int Value = 0;
  int Total = 0;
  /// Empty-slot looks, in slot order; their count is the number of slots.
  std::vector<Ref<GameObject>> _unreceivedStars;
  /// Earned-slot looks, in the same order; at least as many as the slots.
  std::vector<Ref<GameObject>> _receivedStars;

  template <class F> static void Fields(F& f) {
    f.Add("_unreceivedStars", &LevelStarsUIController::_unreceivedStars);
    f.Add("_receivedStars", &LevelStarsUIController::_receivedStars);
  }

  int GetValue() const override { return Value; }
  void SetValue(int value) override { Value = value; }
  int GetTotal() const override { return Total; }
  void SetTotal(int total) override { Total = total; }

  /// Number of slots in the row.
  int SlotCount() const { return static_cast<int>(_unreceivedStars.size()); }
  /// World position (screen pixels on an overlay canvas) of slot `star`,
  /// counted from 1: its empty look while Value < star, else its earned look.
  /// A star beyond the row goes to the last slot; a row without slots gives
  /// its own position.
  Vector3 GetUIElementPosition(int star) const;

  /// Shows slot i empty when Value <= i < Total, earned when i < Value and
  /// i < Total, and neither at or beyond Total; remembers what it drew.
  void Draw();

  void Awake() override;
  void Start() override { Draw(); }
  /// Redraws when Value or Total changed since the last Draw.
  void Update() override;

private:
  int currentReceived_ = 0;
  int currentTotal_ = 0;
};

}  // namespace wf
