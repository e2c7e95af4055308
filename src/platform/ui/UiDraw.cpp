/*
 * Collects the UI of a frame by visiting the canvases in draw order and having each visible
 * graphic draw itself into the list. One context serves a whole canvas; its alpha and clip box are
 * overwritten before each graphic draws. Graphics that are fully transparent or masked away are
 * skipped.
 */
#include "platform/ui/UiDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace wf {

namespace {

// The screen box that masks above `g` (up to its canvas) leave visible.
bool MaskBox(const Graphic& g, const Canvas& canvas, Vector2& lo, Vector2& hi) {
  bool any = false;
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    auto* mask = go.GetComponent<RectMask2D>();
    auto* r = go.GetComponent<RectTransform>();
    // The walk starts at the graphic's own object, so a mask there counts too; a disabled mask
    // does not.
    if (mask && mask->enabled() && r) {
      Vector3 corners[4];
      r->GetWorldCorners(corners);
      // Starts inside out so that the first corner replaces both bounds. A rotated mask ends up as
      // its upright bounding box.
      Vector2 mlo(1e30f, 1e30f), mhi(-1e30f, -1e30f);
      for (auto& w : corners) {
        Vector2 s = EventSystem::CanvasToScreen(canvas, w);
        mlo = {std::min(mlo.x, s.x), std::min(mlo.y, s.y)};
        mhi = {std::max(mhi.x, s.x), std::max(mhi.y, s.y)};
      }
      if (!any) {
        lo = mlo;
        hi = mhi;
        any = true;
      } else {
        // Nested masks intersect. Spans 0..100 and 150..200 give lo 150 and hi 100, an inverted
        // box that DrawCanvases treats as empty.
        lo = {std::max(lo.x, mlo.x), std::max(lo.y, mlo.y)};
        hi = {std::min(hi.x, mhi.x), std::min(hi.y, mhi.y)};
      }
    }
    // Checked last, so a mask on the canvas object itself still applies while those above it do
    // not.
    if (&go == &canvas.gameObject()) break;
  }
  return any;
}

}  // namespace

void DrawCanvases(Runtime& runtime, DrawList& list) {
  (void)runtime;  // the canvases are the current runtime's, as everywhere in the UI
  // Must come before the loop, which reads rectangle corners that a pending layout could still
  // move.
  Canvas::ForceUpdateCanvases();
  thread_local std::vector<Canvas*> canvases;  // kept: drawing does not allocate
  EventSystem::CanvasesInDrawOrder(canvases);
  for (Canvas* canvas : canvases) {
    UiDrawContext ctx;
    ctx.list = &list;
    const Canvas& cv = *canvas;
    ctx.toScreen = [&cv](Vector3 w) { return EventSystem::CanvasToScreen(cv, w); };
    ctx.pixelsPerUnit = 1;
    // At 0.01 world units per pixel this gives 100 pixels per unit; without a usable main camera
    // the scale stays 1.
    if (canvas->renderMode == RenderMode::WorldSpace)
      if (Camera* cam = Camera::main(); cam && cam->WorldUnitsPerPixel() > 0)
        ctx.pixelsPerUnit = 1 / cam->WorldUnitsPerPixel();
    EventSystem::VisitGraphics(*canvas, [&](Graphic& g, int) {
      ctx.alpha = CanvasGroup::EffectiveAlpha(g.gameObject());
      if (ctx.alpha <= 0) return;
      ctx.clipped = MaskBox(g, *canvas, ctx.clipMin, ctx.clipMax);
      if (ctx.clipped && (ctx.clipMin.x >= ctx.clipMax.x || ctx.clipMin.y >= ctx.clipMax.y)) return;
      g.Draw(ctx);
    });
  }
}

}  // namespace wf
