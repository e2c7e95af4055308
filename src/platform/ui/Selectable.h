// Controls that react to the pointer: the Selectable base (interactable flag,
// colour-tint transition between its visual states) and the Button.
#pragma once
#include <functional>

#include "platform/scene/FieldsFwd.h"
#include "platform/ui/EventHook.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace wf {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class Transition { None, ColorTint };
template <> struct EnumNames<Transition> { static constexpr std::array names{"None", "ColorTint"}; };

/// The colours of a control's visual states. The target graphic is tinted
/// with the state's colour × colorMultiplier, faded over fadeDuration seconds
/// of unscaled time.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

/// {"normalColor": …, "pressedColor": …, "fadeDuration": 0.2, …}; keys left out keep their defaults.
template <> struct FieldCodec<ColorBlock> { static bool Read(const Json& j, ColorBlock& out, LoadContext& ctx); };

/// Base of the pointer controls.
class Selectable : public Component, public IPointerHandler {
public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  /// The graphic tinted by the transition; the object's own graphic when not set.
  Ref<Graphic> targetGraphic;

  template <class F> static void Fields(F& f) {
    f.Add("interactable", &Selectable::interactable);
    f.Add("transition", &Selectable::transition);
    f.Add("colors", &Selectable::colors);
    f.Add("targetGraphic", &Selectable::targetGraphic);
  }

  /// Interactable itself and not inside a group that turns interaction off.
  bool IsInteractable() const;
  /// Disabled, pressed (held and over it), selected, highlighted or normal, in that priority.
  SelectionState currentSelectionState() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Follows interactable and group changes.
  void Update() override;

  void OnPointerDown(Vector2 screenPoint) override;
  void OnPointerUp(Vector2 screenPoint) override;
  void OnPointerClick() override {}
  void OnPointerInside(bool inside) override;

protected:
  /// The visual change to `state`; `instant` skips the fade. Called whenever
  /// the state changes. The default tints targetGraphic with the state's colour
  /// when the transition is ColorTint and the object is active.
  virtual void DoStateTransition(SelectionState state, bool instant);
  /// The colour block's colour for a state.
  Color StateColor(SelectionState state) const;
  /// Re-evaluates the state and transitions when it changed.
  void EvaluateState(bool instant);

  bool isPointerDown_ = false;
  bool isPointerInside_ = false;

private:
  SelectionState shown_ = SelectionState::Normal;
};

/// A control that runs onClick when pressed and released over it.
class Button : public Selectable {
public:
  EventHook onClick;

  template <class F> static void Fields(F& f) {
    Selectable::Fields(f);
    f.Add("onClick", &Button::onClick);
  }

  /// Runs onClick when the button is active and interactable, then the click
  /// observer.
  void Press();
  void OnPointerClick() override { Press(); }

  /// Called after every button's onClick, with the button (the game's tap
  /// sound hangs here, so no button needs one of its own). Empty to clear.
  static void SetClickObserver(std::function<void(Button&)> observer);

private:
  static std::function<void(Button&)>& ClickObserver();
};

}  // namespace wf
