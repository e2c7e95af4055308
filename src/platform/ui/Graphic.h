// UI graphics: images (flat shapes or PNG sprites, optionally filled part way
// for bars) and text labels. They draw inside their object's RectTransform in
// hierarchy order (later on top) and, when raycastTarget is set, take the
// pointer.
#pragma once
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/render/Renderers.h"
#include "platform/render/Text.h"
#include "platform/ui/Canvas.h"

namespace wf {

class DrawList;

/// What DrawCanvases hands a graphic: how to reach screen pixels.
struct UiDrawContext {
  DrawList* list = nullptr;
  /// Canvas world space to screen pixels (identity for overlay canvases).
  std::function<Vector2(Vector3 world)> toScreen;
  /// Screen pixels per world unit at the canvas (1 for overlay canvases).
  float pixelsPerUnit = 1;
  /// Group alpha of the graphic.
  float alpha = 1;
  /// Screen rectangle that drawing is clipped to (masks), when `clipped`.
  bool clipped = false;
  Vector2 clipMin, clipMax;
};

/// Base of every UI graphic.
class Graphic : public Component {
public:
  Color color = Color::white();
  /// Whether the pointer can hit this graphic.
  bool raycastTarget = true;

  template <class F> static void Fields(F& f) {
    f.Add("color", &Graphic::color);
    f.Add("raycastTarget", &Graphic::raycastTarget);
  }

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  /// The root canvas this graphic draws in, or null.
  Canvas* canvas() const;

  /// Fades the tint that multiplies `color` (white until a button tints it) to
  /// `target` over `duration` seconds, in unscaled time when ignoreTimeScale;
  /// without useAlpha the tint's alpha stays. Duration 0 sets it at once.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
  /// The tint as it is now.
  Color tintColor() const { return tint_; }
  /// color × tint.
  Color drawColor() const { return color * tint_; }

  /// True when `localPoint` (the graphic's local space, canvas units) hits it.
  virtual bool HitTest(Vector2 localPoint) const;
  /// Adds the graphic in screen pixels.
  virtual void Draw(const UiDrawContext& ctx) const = 0;

  void Update() override;

private:
  Color tint_ = Color::white();
  Color fadeFrom_, fadeTo_;
  float fadeTime_ = 0, fadeDuration_ = 0;
  bool fading_ = false, fadeUnscaled_ = true;
};

enum class ImageShape { Rectangle, RoundedRect, Circle, Ring };
enum class ImageType { Simple, Filled };
enum class FillOrigin { Left, Right, Bottom, Top };

/// A flat shape or a PNG sprite filling the rectangle.
class Image : public Graphic {
public:
  /// PNG below Assets/ ("Art/star.png"); empty for a flat shape.
  std::string sprite;
  ImageShape shape = ImageShape::Rectangle;
  /// Corner radius of RoundedRect, canvas units.
  float cornerRadius = 10;
  /// Width of a Ring, canvas units.
  float ringWidth = 6;
  /// Filled: only fillAmount (0..1) of the rectangle shows, from fillOrigin.
  ImageType type = ImageType::Simple;
  float fillAmount = 1;
  FillOrigin fillOrigin = FillOrigin::Left;

  template <class F> static void Fields(F& f) {
    Graphic::Fields(f);
    f.Add("sprite", &Image::sprite);
    f.Add("shape", &Image::shape);
    f.Add("cornerRadius", &Image::cornerRadius);
    f.Add("ringWidth", &Image::ringWidth);
    f.Add("type", &Image::type);
    f.Add("fillAmount", &Image::fillAmount);
    f.Add("fillOrigin", &Image::fillOrigin);
  }
  void Draw(const UiDrawContext& ctx) const override;

private:
  void DrawShape(const UiDrawContext& ctx, Rect r, Vector2 lo, Vector2 hi, Color c) const;
  render_detail::DrawnHolder drawn_;
};

/// A text label with rich-text colour markup (<color=yellow>…</color>).
class Text : public Graphic {
public:
  std::string text;
  /// Line height in canvas units.
  float fontSize = 14;
  TextAlignment alignment = TextAlignment::UpperLeft;

  Text() { color = {0.196f, 0.196f, 0.196f, 1}; }
  template <class F> static void Fields(F& f) {
    Graphic::Fields(f);
    f.Add("text", &Text::text);
    f.Add("fontSize", &Text::fontSize);
    f.Add("alignment", &Text::alignment);
  }
  void Draw(const UiDrawContext& ctx) const override;
};

}  // namespace wf
