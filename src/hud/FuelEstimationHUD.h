// The fuel estimate: feeds the display on its own object with the fuel that
// would remain after the slingshot kick now being prepared, out of the fuel
// tank's volume. Without a pull under way it shows the fuel held. In a scene
// without a slingshot no kick is ever prepared, and the estimate hides itself.
#pragma once
#include "platform/core/Object.h"

namespace wf {

class Engine;
class IUnitUIController;
class PlayerTank;
class SlingshotForceProcessor;

class FuelEstimationHUD : public Component {
public:
  /// Finds the display on this object and the scene's engine and slingshot.
  void Awake() override;
  /// Takes the player's fuel tank and writes the display; hides its object when
  /// the scene has no slingshot.
  void Start() override;
  /// Writes the display: Total first, then Value.
  void Update() override;

  /// The tank's quantity minus what the prepared kick would cost by the engine's
  /// rule (⌊|kick|⌋ / FuelConsumptionRatio); may be negative when the engine's
  /// minimum force lets a kick cost more than the fuel held.
  int Estimate() const;

private:
  void Refresh();

  IUnitUIController* unitUIController_ = nullptr;
  Ref<Component> displayOwner_;
  Ref<PlayerTank> tank_;
  Ref<Engine> engine_;
  Ref<SlingshotForceProcessor> slingshotForceProcessor_;
  bool warned_ = false;
};

}  // namespace wf
