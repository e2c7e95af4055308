#include "platform/render/Text.h"

namespace wf {

std::vector<TextRun> ParseRichText(std::string_view markup, Color base) { return {TextRun{std::string(markup), base}}; }
Vector2 MeasureText(std::string_view markup, float fontSize) {
  return {0.6f * fontSize * static_cast<float>(markup.size()), fontSize};
}
void DrawText(DrawList&, Vector2, Vector2, std::string_view, float, Color, TextAlignment) {}

}  // namespace wf
