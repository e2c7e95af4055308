// Shrinks a UI card that would not fit its parent's rectangle (a panel made
// for portrait screens, shown on a short landscape one) so it fits with a
// margin; it is never enlarged. A card moved off the centre is fitted on
// the side it leans to. The parent is a rectangle or, for a card placed
// straight on its canvas, the screen.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class FitInParent : public Component {
public:
  /// Canvas units kept free on every side.
  float _margin = 16;

  template <class F> static void Fields(F& f) { f.Add("_margin", &FitInParent::_margin); }

  void Awake() override { Fit(); }
  void Update() override { Fit(); }
  /// Sets the uniform scale: 1, or less when the rectangle is larger than the
  /// parent's less the margins.
  void Fit();
};

}  // namespace wf
