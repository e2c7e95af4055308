// Generators: a tank that refills on a wall-clock period.
#pragma once
#include <optional>

#include "platform/core/Clock.h"
#include "resources/Tank.h"

namespace wf {

/// Adds `value` units to the tank of its own object every `frequency`
/// milliseconds of wall-clock time (unaffected by the game's time scale).
class UnitsGenerator : public Component {
public:
  wf::UnitType UnitType = wf::UnitType::Fuel;
  int frequency = 100;
  int value = 1;
  /// When the next addition is due (local wall clock); none until the first frame.
  std::optional<DateTime> dateTime;

  template <class F> static void Fields(F& f) {
    f.Add("UnitType", &UnitsGenerator::UnitType);
    f.Add("frequency", &UnitsGenerator::frequency);
    f.Add("value", &UnitsGenerator::value);
  }
  void Awake() override;
  void Update() override;

private:
  ITank* tank_ = nullptr;
};

}  // namespace wf
