// Text in the world (a galaxy's name on the level map, a price): rich-text
// markup drawn at the object's position, turned and scaled with it.
#pragma once
#include <string>

#include "platform/render/Renderers.h"
#include "platform/render/Text.h"

namespace wf {

class TextLabel : public Renderer {
public:
  /// Rich-text markup (see Text.h); `color` is the colour outside tags.
  std::string text;
  /// Height of one line, world units.
  float fontSize = 1.0f;
  /// Which point of the text block sits on the object's position.
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool bold = false;

  template <class F> static void Fields(F& f) {
    Renderer::Fields(f);
    f.Add("text", &TextLabel::text);
    f.Add("fontSize", &TextLabel::fontSize);
    f.Add("alignment", &TextLabel::alignment);
    f.Add("bold", &TextLabel::bold);
  }
  void Draw(DrawList& list, Vector2 offset) const override;
  void Bounds(Vector2& min, Vector2& max) const override;

private:
  // The text block around the origin in local units, placed by `alignment`.
  void LocalBox(Vector2& min, Vector2& max) const;
};

}  // namespace wf
