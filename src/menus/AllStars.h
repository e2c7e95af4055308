// The total of best stars over all levels, shown in every group's levels menu
// and hidden elsewhere.
#pragma once
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace wf {

class AllStars : public Component {
public:
  /// The label on the same object, found before the first frame.
  Ref<Text> label;

  /// Hides its object outside "LevelsMenu" scenes, then writes the total once.
  void Start() override;
};

}  // namespace wf
