#include "platform/render/TextLabel.h"

namespace wf {

void TextLabel::LocalBox(Vector2& min, Vector2& max) const {
  Vector2 s = MeasureText(text, fontSize);
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float x0 = col == 0 ? 0 : col == 1 ? -s.x * 0.5f : -s.x;
  float y1 = row == 0 ? 0 : row == 1 ? s.y * 0.5f : s.y;
  min = {x0, y1 - s.y};
  max = {x0 + s.x, y1};
}

void TextLabel::Draw(DrawList& list, Vector2 offset) const {
  if (text.empty()) return;
  render_detail::LocalToWorld to = render_detail::LocalFrame(transform(), offset);
  // Laid out in local units around the origin at the raster size the scaled
  // text needs on screen, then moved into the world.
  float scale = std::max(std::fabs(to.scale.x), std::fabs(to.scale.y));
  float ppu = list.pixelsPerUnit;
  list.pixelsPerUnit = ppu * scale;
  DrawList::Mark m = list.mark();
  DrawText(list, {0, 0}, {0, 0}, text, fontSize, color, alignment, bold);
  list.pixelsPerUnit = ppu;
  list.TransformSince(m, [&](Vector2 p) { return to(p); });
}

void TextLabel::Bounds(Vector2& min, Vector2& max) const {
  render_detail::LocalToWorld to = render_detail::LocalFrame(transform(), {});
  min = max = to({0, 0});
  if (text.empty()) return;
  Vector2 a, b;
  LocalBox(a, b);
  for (Vector2 p : {a, b, Vector2(a.x, b.y), Vector2(b.x, a.y)}) render_detail::Grow(min, max, to(p));
}

}  // namespace wf
