// Text through SDL2_ttf with the bundled DejaVu Sans, and the rich-text colour
// markup of labels: <color=yellow>…</color>, <color=#RRGGBB>…</color>,
// <color=#RRGGBBAA>…</color>, nested freely; colour names are those of web
// pages (red, green, blue, yellow, orange, grey, cyan, magenta, purple, ...).
// Usable by world labels and UI labels alike. A box with no size works as an
// anchor point: the alignment then says which point of the text sits on it.
// Rasterised lines are cached by the drawing pass per size and text, so an
// unchanged label costs no glyph rendering from frame to frame.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class DrawList;

/// One stretch of text in one colour.
struct TextRun {
  std::string text;
  Color color;
};

/// Splits `markup` into coloured runs. Text outside any tag has colour `base`.
/// Malformed markup (unknown colour, unclosed or stray tags) is kept as plain
/// text in the colour around it, so a designer sees the mistake on screen.
std::vector<TextRun> ParseRichText(std::string_view markup, Color base);

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
template <> struct EnumNames<TextAlignment> {
  static constexpr std::array names{"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
};

/// Width and height, in the units of `fontSize` (one line is `fontSize` high),
/// of `markup` with its tags stripped. Lines break at '\n'.
Vector2 MeasureText(std::string_view markup, float fontSize);

/// Queues `markup` into `list`, laid out inside the box [boxMin, boxMax] (the
/// list's units, y up) by `align`; `color` is the colour outside tags.
void DrawText(DrawList& list, Vector2 boxMin, Vector2 boxMax, std::string_view markup, float fontSize, Color color,
              TextAlignment align);
/// The same in DejaVu Sans Bold when `bold`.
void DrawText(DrawList& list, Vector2 boxMin, Vector2 boxMax, std::string_view markup, float fontSize, Color color,
              TextAlignment align, bool bold);

}  // namespace wf
