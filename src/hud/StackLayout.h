// Stacks the active children of a UI card from the top down, each centred,
// and makes the card just tall enough for them: a button that hides (Settings
// while nothing is wired to it) or one that a level adds (a hint) leaves no
// gap and needs no hand-placed position.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class StackLayout : public Component {
public:
  /// Canvas units above the first child and below the last one.
  float _padding = 40;
  /// Canvas units between two children.
  float _spacing = 16;

  template <class F> static void Fields(F& f) {
    f.Add("_padding", &StackLayout::_padding);
    f.Add("_spacing", &StackLayout::_spacing);
  }

  void Awake() override { Arrange(); }
  /// Arranges again when a child was shown or hidden.
  void Update() override;
  void Arrange();

private:
  int arrangedMask_ = -1;
};

}  // namespace wf
