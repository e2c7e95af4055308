/*
 * Finds the graphics under a screen point and turns the pointer's state into calls on press and
 * drag handlers. ProcessFrame raycasts, climbs from the topmost hit to a component with the wanted
 * handler interface, and keeps the press and drag targets in one static PointerRouting until the
 * release. The raycast rests on VisitGraphics, whose running depth follows draw order, and on
 * ScreenToCanvas, which brings the point into each canvas's space. A handler may destroy objects,
 * so the kept targets are references that are read again between calls.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace wf {

namespace {

// Pointer routing state. It lives across frames of one runtime; references
// read as null once their objects are gone.
struct PointerRouting {
  std::weak_ptr<Component> processedBy;  // the canvas that routed the last frame
  // Compared by address only. A later runtime could reuse the address, so an expired processedBy
  // also counts as a change.
  const Runtime* runtime = nullptr;
  int frame = -1;
  Ref<Component> press, drag;
  Vector2 pressPoint;
  bool dragging = false;
  Ref<GameObject> selected;
};

PointerRouting& Routing() {
  static PointerRouting r;
  return r;
}

template <class I> Component* FindHandler(GameObject* from) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return c.get();
  return nullptr;
}

// The walk starts at the graphic's own object and ends after the canvas's. Each mask tests the
// point in its own local space, so a rotated or scaled mask still works.
bool InsideMasks(const Graphic& g, const Canvas& canvas, Vector3 world) {
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    auto* mask = go.GetComponent<RectMask2D>();
    if (mask && mask->enabled()) {
      auto* r = go.GetComponent<RectTransform>();
      if (r && !r->rect().Contains(Vector2(t->InverseTransformPoint(world)))) return false;
    }
    if (&go == &canvas.gameObject()) break;
  }
  return true;
}

// Depth is shared by reference through the recursion: a parent's graphic gets 0, its first child
// 1, that child's child 2, the second child 3. An inactive object hides its whole subtree, while a
// disabled graphic only takes no number and its children are still visited.
void VisitTree(const Transform& t, int& depth, const std::function<void(Graphic&, int)>& visit) {
  const GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  for (auto& c : go.components())
    if (auto* g = ComponentAs<Graphic>(c.get()); g && !g->destroyed() && g->enabled()) visit(*g, depth++);
  for (size_t i = 0; i < t.children().size(); ++i) {
    const Transform& ch = *t.children()[i];
    // A canvas inside a canvas draws with its root.
    VisitTree(ch, depth, visit);
  }
}

}  // namespace

void EventSystem::CanvasesInDrawOrder(std::vector<Canvas*>& out) {
  out.clear();
  Runtime* rt = Runtime::Current();
  if (!rt) return;
  rt->FindObjectsOfType(out);
  // Nested canvases are dropped because VisitTree reaches their graphics through the root; keeping
  // them would list those graphics twice.
  out.erase(std::remove_if(out.begin(), out.end(), [](Canvas* c) { return !c->isRootCanvas(); }), out.end());
  // Stable by sorting order (insertion sort: a handful of canvases, and no
  // buffer to allocate as std::stable_sort would).
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j - 1]->sortingOrder > out[j]->sortingOrder; --j) std::swap(out[j - 1], out[j]);
}

void EventSystem::VisitGraphics(Canvas& canvas, const std::function<void(Graphic&, int)>& visit) {
  int depth = 0;
  VisitTree(canvas.transform(), depth, visit);
}

Vector2 EventSystem::CanvasToScreen(const Canvas& canvas, Vector3 world) {
  if (canvas.renderMode == RenderMode::WorldSpace)
    if (Camera* cam = Camera::main()) return Vector2(cam->WorldToScreenPoint(world));
  return Vector2(world);
}

Vector3 EventSystem::ScreenToCanvas(const Canvas& canvas, Vector2 screen) {
  if (canvas.renderMode == RenderMode::WorldSpace)
    if (Camera* cam = Camera::main()) {
      Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
      // Only x and y come from the camera; z is the canvas's own, so the point lies at the
      // canvas's depth before it is taken into local space.
      return {w.x, w.y, canvas.transform().position().z};
    }
  return {screen.x, screen.y, 0};
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
  std::vector<RaycastResult> hits;
  thread_local std::vector<Canvas*> canvases;
  CanvasesInDrawOrder(canvases);
  for (Canvas* canvas : canvases) {
    Vector3 world = ScreenToCanvas(*canvas, screenPoint);
    VisitGraphics(*canvas, [&](Graphic& g, int depth) {
      if (!g.raycastTarget) return;
      // The graphic's own test comes first, so the climb through the masks is made only for
      // graphics the point hits.
      if (!g.HitTest(Vector2(g.transform().InverseTransformPoint(world)))) return;
      if (!CanvasGroup::AllowsRaycasts(g.gameObject()) || !InsideMasks(g, *canvas, world)) return;
      hits.push_back({&g.gameObject(), &g, canvas, canvas->sortingOrder, depth});
    });
  }
  // Canvases were visited lowest first and graphics in draw order: reversing
  // puts the topmost first, and a stable sort by sorting order keeps that order
  // among canvases of equal order.
  std::reverse(hits.begin(), hits.end());
  // For A (order 0), B and C (both 5), visited in that order, the reversal gives C, B, A and the
  // sort keeps C ahead of B.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastResult& a, const RaycastResult& b) { return a.sortingOrder > b.sortingOrder; });
  return hits;
}

bool EventSystem::IsPointerOverUI(Vector2 screenPoint) { return !RaycastAll(screenPoint).empty(); }

GameObject* EventSystem::currentSelectedGameObject() { return Routing().selected.get(); }

void EventSystem::SetSelectedGameObject(GameObject* go) { Routing().selected = go; }

void EventSystem::ProcessFrame(Canvas& caller) {
  Runtime* rt = Runtime::Current();
  if (!rt) return;
  PointerRouting& r = Routing();
  bool sameRuntime = !r.processedBy.expired() && r.runtime == rt;
  if (sameRuntime && r.frame == rt->frameCount()) return;
  if (!sameRuntime) {
    // A new runtime (or every canvas of the old one is gone): start clean.
    r.press = nullptr;
    r.drag = nullptr;
    r.dragging = false;
  }
  r.processedBy = caller.weak_from_this();
  r.runtime = rt;
  r.frame = rt->frameCount();

  InputState& in = rt->input();
  Vector2 pos = in.mousePosition();
  auto topmost = [&]() -> GameObject* {
    auto hits = RaycastAll(pos);
    return hits.empty() ? nullptr : hits.front().gameObject;
  };

  if (in.mouseDown()) {
    GameObject* over = topmost();
    Component* press = FindHandler<IPointerHandler>(over);
    // Routing only clears the selection here: a press on the selected control keeps it. This
    // precedes OnPointerDown, so a selection made in that call survives.
    if (!press || r.selected.get() != &press->gameObject()) r.selected = nullptr;
    r.press = press;
    // Searched from the same hit but separately from the press: a button in a scroll view gives
    // the button as press and the scroll view as drag.
    r.drag = FindHandler<IDragHandler>(over);
    r.pressPoint = pos;
    r.dragging = false;
    if (press) dynamic_cast<IPointerHandler*>(press)->OnPointerDown(pos);
  } else if (in.mouseHeld()) {
    // From a press at (100, 100), a move to (106, 108) is exactly 10 pixels and starts the drag.
    if (Component* d = r.drag.get(); d && !r.dragging && Vector2::Distance(pos, r.pressPoint) >= kDragThreshold) {
      r.dragging = true;
      dynamic_cast<IDragHandler*>(d)->OnBeginDrag(r.pressPoint, pos);
      if (Component* p = r.press.get(); p && p != d) {
        // Dragging cancels the press of another control: no click on release.
        dynamic_cast<IPointerHandler*>(p)->OnPointerUp(pos);
        r.press = nullptr;
      }
    }
    // Read again, since OnBeginDrag may have destroyed the target. The first OnDrag follows in the
    // same frame.
    if (Component* d = r.drag.get(); d && r.dragging) dynamic_cast<IDragHandler*>(d)->OnDrag(pos);
    if (Component* p = r.press.get())
      dynamic_cast<IPointerHandler*>(p)->OnPointerInside(FindHandler<IPointerHandler>(topmost()) == p);
  }

  // Not an else branch: a press and release that arrive in one frame must still give a click.
  if (in.mouseUp()) {
    Component* p = r.press.get();
    if (p) {
      // Looked up before OnPointerUp, so nothing that handler moves or hides can change whether
      // this was a click.
      Component* release = FindHandler<IPointerHandler>(topmost());
      auto* h = dynamic_cast<IPointerHandler*>(p);
      h->OnPointerUp(pos);
      // The second get() skips the click when OnPointerUp destroyed the control.
      if (release == p && r.press.get()) h->OnPointerClick();
    }
    if (Component* d = r.drag.get(); d && r.dragging) dynamic_cast<IDragHandler*>(d)->OnEndDrag(pos);
    r.press = nullptr;
    r.drag = nullptr;
    r.dragging = false;
  }
}

}  // namespace wf
