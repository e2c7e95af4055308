/*
 * Turns pointer events and the interactable flag into one of five visual states, and shows that
 * state by fading the tint of a graphic. The pointer handlers only record flags; EvaluateState
 * derives the state from them and calls DoStateTransition when it differs from shown_. Update runs
 * the same check, since interactable or a surrounding group can change without any event. OnEnable
 * and OnDisable set shown_ themselves and apply the colour without a fade. Button adds the click
 * on top, followed by one observer shared by all buttons.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/Fields.h"

namespace wf {

bool FieldCodec<ColorBlock>::Read(const Json& j, ColorBlock& out, LoadContext& ctx) {
  if (!j.is_object()) return ctx.Fail("expected a colour block {\"normalColor\": …}, got " + JsonKind(j));
  // Each key extends the caller's path, so ctx.field reads like "colors.fadeDuration" while that
  // key's value is read. The saved path is put back only on success.
  std::string field = ctx.field;
  for (auto& [key, v] : j.items()) {
    ctx.field = field + "." + key;
    bool ok = true;
    if (key == "normalColor") ok = FieldCodec<Color>::Read(v, out.normalColor, ctx);
    else if (key == "highlightedColor") ok = FieldCodec<Color>::Read(v, out.highlightedColor, ctx);
    else if (key == "pressedColor") ok = FieldCodec<Color>::Read(v, out.pressedColor, ctx);
    else if (key == "selectedColor") ok = FieldCodec<Color>::Read(v, out.selectedColor, ctx);
    else if (key == "disabledColor") ok = FieldCodec<Color>::Read(v, out.disabledColor, ctx);
    else if (key == "colorMultiplier") ok = FieldCodec<float>::Read(v, out.colorMultiplier, ctx);
    else if (key == "fadeDuration") ok = FieldCodec<float>::Read(v, out.fadeDuration, ctx);
    else
      ok = ctx.Fail(
          "unknown key of a colour block (expected normalColor, highlightedColor, pressedColor, "
          "selectedColor, disabledColor, colorMultiplier, fadeDuration)");
    // The first bad key ends the read; keys handled before it have already been written to out.
    if (!ok) return false;
  }
  ctx.field = field;
  return true;
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // Needs both flags: a press dragged off the control falls through to Selected, because
  // OnPointerDown also selected it.
  if (isPointerDown_ && isPointerInside_) return SelectionState::Pressed;
  // Tested before hover, so a selected control does not show its highlight.
  if (EventSystem::currentSelectedGameObject() == &gameObject()) return SelectionState::Selected;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::StateColor(SelectionState state) const {
  switch (state) {
    case SelectionState::Normal: return colors.normalColor;
    case SelectionState::Highlighted: return colors.highlightedColor;
    case SelectionState::Pressed: return colors.pressedColor;
    case SelectionState::Selected: return colors.selectedColor;
    case SelectionState::Disabled: return colors.disabledColor;
  }
  return Color::black();
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (!gameObject().activeInHierarchy() || transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  g->CrossFadeColor(StateColor(state) * colors.colorMultiplier, instant ? 0 : colors.fadeDuration, true, true);
}

void Selectable::EvaluateState(bool instant) {
  SelectionState s = currentSelectionState();
  // Without this test Update would start a new fade every frame.
  if (s == shown_) return;
  shown_ = s;
  DoStateTransition(s, instant);
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  // Applied without comparing: shown_ starts as Normal, so a control that begins in that state
  // would otherwise never receive normalColor.
  shown_ = currentSelectionState();
  DoStateTransition(shown_, true);
}

void Selectable::OnDisable() {
  // Cleared so that a control disabled in mid-press does not come back pressed.
  isPointerDown_ = isPointerInside_ = false;
  // Gives up the selection only if this object holds it, leaving another control's selection
  // alone.
  if (EventSystem::currentSelectedGameObject() == &gameObject()) EventSystem::SetSelectedGameObject(nullptr);
  shown_ = SelectionState::Normal;
  DoStateTransition(shown_, true);
}

void Selectable::Update() { EvaluateState(false); }

void Selectable::OnPointerDown(Vector2) {
  if (!IsInteractable()) return;
  EventSystem::SetSelectedGameObject(&gameObject());
  isPointerDown_ = true;
  // A touch may arrive with no hover before it; without this flag the press would show as
  // Selected.
  isPointerInside_ = true;
  EvaluateState(false);
}

void Selectable::OnPointerUp(Vector2) {
  // Touch has no hover: once released the pointer is no longer over anything.
  isPointerDown_ = false;
  isPointerInside_ = false;
  EvaluateState(false);
}

void Selectable::OnPointerInside(bool inside) {
  isPointerInside_ = inside;
  EvaluateState(false);
}

void Button::Press() {
  // Press can also be called directly, so it checks the state itself.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
  // The handler may have destroyed this button's object; that happens at the
  // end of the frame, so the button is still whole here.
  if (auto& observer = ClickObserver()) observer(*this);
}

std::function<void(Button&)>& Button::ClickObserver() {
  static std::function<void(Button&)> observer;
  return observer;
}

void Button::SetClickObserver(std::function<void(Button&)> observer) { ClickObserver() = std::move(observer); }

}  // namespace wf
