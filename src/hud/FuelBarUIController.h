// The fuel bar: a slider that shows Value out of Total.
#pragma once
#include "hud/UnitUIController.h"
#include "platform/core/Object.h"

namespace wf {

class Slider;
class ShakeUIElement;

class FuelBarUIController : public Component, public IUnitUIController {
public:
  int Value = 0;
  int Total = 0;

  int GetValue() const override { return Value; }
  void SetValue(int value) override { Value = value; }
  int GetTotal() const override { return Total; }
  void SetTotal(int total) override { Total = total; }

  void Awake() override;
  void Start() override { Refresh(); }
  void Update() override { Refresh(); }

  /// The shake effect that encloses the bar: on its own object or, failing
  /// that, on its nearest ancestor; null when there is none.
  ShakeUIElement* EnclosingShake() const;

private:
  void Refresh();
  Slider* slider_ = nullptr;
};

}  // namespace wf
