// Scene-file names of this module's component types.
#include "platform/scene/Fields.h"
#include "platform/ui/Ui.h"

namespace wf {

// Ties the UI module's enums and components to the strings that scene files use for them. The
// arrays carry no values, so a name belongs to an enumerator by position alone: "Circle" is third
// because ImageShape::Circle is. Reordering an enum means reordering its array.
template <> struct EnumNames<RenderMode> { static constexpr std::array names{"ScreenSpaceOverlay", "WorldSpace"}; };
template <> struct EnumNames<ScaleMode> {
  static constexpr std::array names{"ConstantPixelSize", "ScaleWithScreenSize"};
};
template <> struct EnumNames<ImageShape> {
  static constexpr std::array names{"Rectangle", "RoundedRect", "Circle", "Ring"};
};
template <> struct EnumNames<ImageType> { static constexpr std::array names{"Simple", "Filled"}; };
template <> struct EnumNames<FillOrigin> { static constexpr std::array names{"Left", "Right", "Bottom", "Top"}; };
template <> struct EnumNames<MovementType> { static constexpr std::array names{"Unrestricted", "Elastic", "Clamped"}; };

// Graphic has no entry because its Draw is pure virtual; only its concrete types can be created.
void RegisterUiTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<RectTransform>("RectTransform");
  r.Register<Canvas>("Canvas");
  r.Register<CanvasGroup>("CanvasGroup");
  r.Register<RectMask2D>("RectMask2D");
  r.Register<Image>("Image");
  r.Register<Text>("Text");
  r.Register<Button>("Button");
  r.Register<Slider>("Slider");
  r.Register<ScrollRect>("ScrollRect");
}

}  // namespace wf
