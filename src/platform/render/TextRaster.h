// Private to the render module: the bundled font through SDL2_ttf, shared by
// text layout (Text.cpp) and the texture cache of the drawing pass (Draw.cpp).
#pragma once
#include <string>

struct SDL_Surface;

namespace wf::text_detail {

/// Width, in pixels, of one line of `text` rastered `lineHeight` pixels high;
/// false when no font could be opened.
bool LineWidth(const std::string& text, int lineHeight, bool bold, int& width);
/// One line of `text` in white on transparent, `lineHeight` pixels high (about),
/// as a new surface the caller frees; null when it cannot be made.
SDL_Surface* RasterLine(const std::string& text, int lineHeight, bool bold);
/// Line heights rastered are kept within this range, pixels; bigger text scales
/// the raster up.
constexpr int kMinLineHeight = 4;
constexpr int kMaxLineHeight = 160;

}  // namespace wf::text_detail
