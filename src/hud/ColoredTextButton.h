// A button whose text label takes the same colour as its image whenever the
// button's visual state changes (normal, highlighted, pressed, selected,
// disabled), so the label follows the colour block too.
#pragma once
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace wf {

class ColoredTextButton : public Button {
public:
  /// The label tinted with the image; when unset, the first label on the
  /// button's object or its children, found on first use.
  Ref<Text> text;

  template <class F> static void Fields(F& f) {
    Button::Fields(f);
    f.Add("text", &ColoredTextButton::text);
  }

protected:
  /// Replaces the button's own colour tint: the image fades exactly as the
  /// button would fade it, and the label fades with it.
  void DoStateTransition(SelectionState state, bool instant) override;

private:
  void ColorTween(Color target, bool instant);
};

}  // namespace wf
