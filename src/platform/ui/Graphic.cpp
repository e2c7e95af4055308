#include "platform/ui/Graphic.h"

#include <cstdio>
#include <vector>

#include "platform/render/Renderers.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/UiGeometry.h"

namespace wf {

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  if (!useAlpha) target.a = tint_.a;
  if (duration <= 0) {
    tint_ = target;
    fading_ = false;
    return;
  }
  fadeFrom_ = tint_;
  fadeTo_ = target;
  fadeTime_ = 0;
  fadeDuration_ = duration;
  fadeUnscaled_ = ignoreTimeScale;
  fading_ = true;
}

void Graphic::Update() {
  if (!fading_) return;
  Runtime* rt = Runtime::Current();
  fadeTime_ += rt ? (fadeUnscaled_ ? rt->unscaledDeltaTime() : rt->deltaTime()) : 0.0f;
  float k = fadeTime_ / fadeDuration_;
  if (k >= 1) {
    tint_ = fadeTo_;
    fading_ = false;
  } else {
    tint_ = Color::Lerp(fadeFrom_, fadeTo_, k);
  }
}

bool Graphic::HitTest(Vector2 localPoint) const {
  auto* r = rectTransform();
  return r && r->rect().Contains(localPoint);
}

// ---- Image ----------------------------------------------------------------------

void Image::Draw(const UiDrawContext& ctx) const {
  auto* rtf = rectTransform();
  if (!rtf) return;
  Rect r = rtf->rect();
  Color c = drawColor();
  c.a *= ctx.alpha;
  if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;

  // The part of the rectangle that shows: all of it, or the filled share.
  Vector2 lo = r.min(), hi = r.max();
  if (type == ImageType::Filled) {
    float k = Mathf::Clamp01(fillAmount);
    if (k <= 0) return;
    switch (fillOrigin) {
      case FillOrigin::Left: hi.x = lo.x + r.width * k; break;
      case FillOrigin::Right: lo.x = hi.x - r.width * k; break;
      case FillOrigin::Bottom: hi.y = lo.y + r.height * k; break;
      case FillOrigin::Top: lo.y = hi.y - r.height * k; break;
    }
  }
  const Transform& t = transform();
  auto screen = [&](Vector2 local) { return ctx.toScreen(t.TransformPoint({local.x, local.y, 0})); };

  if (!sprite.empty()) {
    Vector2 bl = screen(lo), br = screen({hi.x, lo.y}), tr = screen(hi), tl = screen({lo.x, hi.y});
    Vector2 centre = (bl + tr) * 0.5f;
    if (ctx.clipped && !(centre.x >= ctx.clipMin.x && centre.x <= ctx.clipMax.x && centre.y >= ctx.clipMin.y &&
                         centre.y <= ctx.clipMax.y))
      return;
    ctx.list->Image(sprite, bl, br, tr, tl, c);
    return;
  }

  // A flat shape takes dozens of points, each taken through every parent to
  // the screen: its drawing is kept while the numbers it is made from (the
  // rectangle, the colour, the shape, the mask and where the object's frame
  // lands on screen) stay the same.
  thread_local std::vector<float> key;
  key.clear();
  key.insert(key.end(), {r.x, r.y, r.width, r.height, lo.x, lo.y, hi.x, hi.y, static_cast<float>(shape),
                         static_cast<float>(type), cornerRadius, ringWidth, ctx.clipped ? 1.0f : 0.0f});
  render_detail::Put(key, c);
  if (ctx.clipped) {
    render_detail::Put(key, ctx.clipMin);
    render_detail::Put(key, ctx.clipMax);
  }
  for (Vector2 p : {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)}) render_detail::Put(key, screen(p));
  render_detail::DrawKept(*ctx.list, drawn_, key, [&] { DrawShape(ctx, r, lo, hi, c); });
}

void Image::DrawShape(const UiDrawContext& ctx, Rect r, Vector2 lo, Vector2 hi, Color c) const {
  const Transform& t = transform();
  auto screen = [&](Vector2 local) { return ctx.toScreen(t.TransformPoint({local.x, local.y, 0})); };
  // Kept from draw to draw: the shapes are rebuilt in place every frame.
  thread_local std::vector<ui::Polygon> ringPieces, one(1);
  std::vector<ui::Polygon>* shapes = &one;
  switch (shape) {
    case ImageShape::Rectangle: ui::RectPolygon(r.min(), r.max(), one[0]); break;
    case ImageShape::RoundedRect: ui::RoundedRectPolygon(r.min(), r.max(), cornerRadius, one[0]); break;
    case ImageShape::Circle: ui::EllipsePolygon(r.min(), r.max(), one[0]); break;
    case ImageShape::Ring:
      ui::RingPolygons(r.min(), r.max(), ringWidth, ringPieces);
      shapes = &ringPieces;
      break;
  }
  for (ui::Polygon& poly : *shapes) {
    if (type == ImageType::Filled) ui::ClipToBox(poly, lo, hi);
    for (Vector2& p : poly) p = screen(p);
    if (ctx.clipped) ui::ClipToBox(poly, ctx.clipMin, ctx.clipMax);
    ui::FillConvex(*ctx.list, poly, c);
  }
}

// ---- Text -----------------------------------------------------------------------

namespace {
std::string Hex(Color c) {
  char buf[10];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", Color::Byte(c.r), Color::Byte(c.g), Color::Byte(c.b),
                Color::Byte(c.a));
  return buf;
}
}  // namespace

void Text::Draw(const UiDrawContext& ctx) const {
  auto* rtf = rectTransform();
  if (!rtf || text.empty()) return;
  Color c = drawColor();
  if (c.a * ctx.alpha <= 0) return;
  Vector3 corners[4];
  rtf->GetWorldCorners(corners);
  Vector2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
  for (auto& w : corners) {
    Vector2 s = ctx.toScreen(w);
    lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
    hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
  }
  // Text is not cut at a mask's edge: a label shows while its centre is inside.
  Vector2 centre = (lo + hi) * 0.5f;
  if (ctx.clipped && !(centre.x >= ctx.clipMin.x && centre.x <= ctx.clipMax.x && centre.y >= ctx.clipMin.y &&
                       centre.y <= ctx.clipMax.y))
    return;
  float px = fontSize * std::fabs(transform().lossyScale().y) * ctx.pixelsPerUnit;
  if (ctx.alpha >= 1) {
    DrawText(*ctx.list, lo, hi, text, px, c, alignment);
    return;
  }
  // A faded group fades the marked-up colours too: every run is written out
  // again with its alpha multiplied.
  std::string faded;
  for (const TextRun& run : ParseRichText(text, c)) {
    Color rc = run.color;
    rc.a *= ctx.alpha;
    faded += "<color=" + Hex(rc) + ">" + run.text + "</color>";
  }
  Color base = c;
  base.a *= ctx.alpha;
  DrawText(*ctx.list, lo, hi, faded, px, base, alignment);
}

}  // namespace wf
