// The total of best stars over all levels, shown in every group's levels menu
// and hidden elsewhere.
#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/ui/Graphic.h"

namespace wf {

class AllStars : public Component {
public:
  /// The label on the same object, found before the first frame.
  Ref<Text> label;

  /// Hides its object outside "LevelsMenu" scenes, then writes the total once.
  void Start() override;
};

/// The total of best stars in a sentence of its own (the groups menu):
/// `_format` with "{stars}" replaced, written once into the label on the
/// same object.
class TotalStarsLabel : public Component {
public:
  std::string _format = "{stars}";

  template <class F> static void Fields(F& f) { f.Add("_format", &TotalStarsLabel::_format); }
  void Start() override;
  /// `format` with every "{stars}" replaced by `stars`.
  static std::string Format(const std::string& format, int stars);
};

}  // namespace wf
