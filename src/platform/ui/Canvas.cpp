#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/scene/Runtime.h"
#include "platform/ui/EventSystem.h"

namespace wf {

namespace {

// The canvas on this object when it is a root canvas, else null.
Canvas* RootCanvasOn(const GameObject& go) {
  Canvas* c = go.GetComponent<Canvas>();
  return c && c->isRootCanvas() ? c : nullptr;
}

// The rectangle that children of `t` are laid out in; false when `t` has none.
bool LayoutRectOf(const Transform* t, Rect& out) {
  if (!t) return false;
  if (Canvas* c = RootCanvasOn(t->gameObject()); c && c->renderMode == RenderMode::ScreenSpaceOverlay) {
    Vector2 s = c->size();
    out = {-s.x / 2, -s.y / 2, s.x, s.y};
    return true;
  }
  if (auto* rt = t->gameObject().GetComponent<RectTransform>()) {
    out = rt->rect();
    return true;
  }
  return false;
}

// Lays out `t` and what lies below it; `parentRect` is the rectangle t's
// parent lays its children out in (null: none). A pass from the canvas down
// hands each level's rectangle to the next instead of working it out again
// from the canvas for every object: the same values, computed once.
void LayoutTree(Transform& t, const Rect* parentRect) {
  if (auto* rt = t.gameObject().GetComponent<RectTransform>()) {
    rt->ApplyLayoutIn(parentRect, true);
    return;
  }
  Rect own;
  const Rect* mine = LayoutRectOf(&t, own) ? &own : nullptr;
  for (size_t i = 0; i < t.children().size(); ++i) LayoutTree(*t.children()[i], mine);
}

}  // namespace

// ---- RectTransform --------------------------------------------------------------

Vector2 RectTransform::ParentSize() const {
  Rect r;
  return LayoutRectOf(transform().parent(), r) ? r.size() : Vector2();
}

Rect RectTransform::rect() const {
  const Canvas* c = RootCanvasOn(gameObject());
  if (c && c->renderMode == RenderMode::ScreenSpaceOverlay) return RectFor(c, nullptr);
  Rect pr;
  return RectFor(c, LayoutRectOf(transform().parent(), pr) ? &pr : nullptr);
}

Rect RectTransform::RectFor(const Canvas* c, const Rect* parentRect) const {
  if (c && c->renderMode == RenderMode::ScreenSpaceOverlay) {
    Vector2 s = c->size();
    return {-s.x / 2, -s.y / 2, s.x, s.y};
  }
  Vector2 ps = parentRect ? parentRect->size() : Vector2();
  float w = ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  float h = ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}

Vector2 RectTransform::LayoutLocalPosition() const {
  Rect pr;
  return LayoutLocalPositionIn(LayoutRectOf(transform().parent(), pr) ? &pr : nullptr);
}

Vector2 RectTransform::LayoutLocalPositionIn(const Rect* parentRect) const {
  if (!parentRect) return anchoredPosition_;
  const Rect& pr = *parentRect;
  Vector2 ref{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
              anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return {pr.x + pr.width * ref.x + anchoredPosition_.x, pr.y + pr.height * ref.y + anchoredPosition_.y};
}

void RectTransform::AdoptMove() const {
  if (RootCanvasOn(gameObject())) return;
  Vector2 local(transform().localPosition());
  // The parent's rectangle is needed only for a first move.
  if (hasWritten_ ? local == written_ : local == Vector2()) return;
  Rect pr;
  AdoptMoveNotRoot(LayoutRectOf(transform().parent(), pr) ? &pr : nullptr);
}

void RectTransform::AdoptMoveNotRoot(const Rect* parentRect) const {
  Vector2 local(transform().localPosition());
  if (hasWritten_) {
    if (local == written_) return;
    anchoredPosition_ += local - written_;
  } else {
    // Before the first layout a position given in the file (or by Instantiate)
    // wins over the file's anchoredPosition; an untouched (0, 0) does not.
    if (local == Vector2()) return;
    anchoredPosition_ += local - LayoutLocalPositionIn(parentRect);
  }
  written_ = local;
  hasWritten_ = true;
}

void RectTransform::ApplyLayout(bool children) {
  Rect pr;
  ApplyLayoutIn(LayoutRectOf(transform().parent(), pr) ? &pr : nullptr, children);
}

void RectTransform::ApplyLayoutIn(const Rect* parentRect, bool children) {
  // Looked up once: each lookup goes through every component of the object.
  const Canvas* root = RootCanvasOn(gameObject());
  if (!root) {
    AdoptMoveNotRoot(parentRect);
    Vector2 p = LayoutLocalPositionIn(parentRect);
    Vector3 cur = transform().localPosition();
    if (cur.x != p.x || cur.y != p.y) transform().SetLocalPosition({p.x, p.y, cur.z});
    written_ = p;
    hasWritten_ = true;
  }
  if (!children) return;
  const Rect own = RectFor(root, parentRect);
  for (size_t i = 0; i < transform().children().size(); ++i) LayoutTree(*transform().children()[i], &own);
}

void RectTransform::Awake() {
  transform().WatchLayout();
  Transform::NoteLayoutChange();
  ApplyLayout(false);
}

Vector2 RectTransform::anchoredPosition() const {
  AdoptMove();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  AdoptMove();
  anchoredPosition_ = v;
  ApplyLayout(false);
}
void RectTransform::SetAnchorMin(Vector2 v) {
  AdoptMove();
  anchorMin_ = v;
  ApplyLayout(true);
}
void RectTransform::SetAnchorMax(Vector2 v) {
  AdoptMove();
  anchorMax_ = v;
  ApplyLayout(true);
}
void RectTransform::SetPivot(Vector2 v) {
  AdoptMove();
  pivot_ = v;
  ApplyLayout(true);
}
void RectTransform::SetSizeDelta(Vector2 v) {
  AdoptMove();
  sizeDelta_ = v;
  ApplyLayout(true);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  Rect r = rect();
  out[0] = transform().TransformPoint({r.x, r.y, 0});
  out[1] = transform().TransformPoint({r.x, r.y + r.height, 0});
  out[2] = transform().TransformPoint({r.x + r.width, r.y + r.height, 0});
  out[3] = transform().TransformPoint({r.x + r.width, r.y, 0});
}

// ---- Canvas ---------------------------------------------------------------------

bool Canvas::isRootCanvas() const {
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (p->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

float Canvas::scaleFactor() const {
  if (renderMode == RenderMode::WorldSpace) return 1;
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
  Runtime* rt = Runtime::Current();
  if (!rt || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Blending in log space keeps halving and doubling symmetric.
  float w = std::log2(static_cast<float>(rt->screenWidth()) / referenceResolution.x);
  float h = std::log2(static_cast<float>(rt->screenHeight()) / referenceResolution.y);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(w + (h - w) * m);
}

Vector2 Canvas::size() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay && isRootCanvas()) {
    Runtime* rt = Runtime::Current();
    if (!rt) return {};
    float s = scaleFactor();
    return {static_cast<float>(rt->screenWidth()) / s, static_cast<float>(rt->screenHeight()) / s};
  }
  if (auto* r = GetComponent<RectTransform>()) return r->rect().size();
  return {};
}

void Canvas::Awake() {
  transform().WatchLayout();
  Transform::NoteLayoutChange();
  UpdateLayout();
}

void Canvas::UpdateLayout() {
  if (!isRootCanvas()) return;
  Runtime* rt = Runtime::Current();
  const int width = rt ? rt->screenWidth() : 0, height = rt ? rt->screenHeight() : 0;
  const float scale = scaleFactor();
  // Nothing that places a rectangle changed since the last layout: it would
  // write the same positions again.
  if (laidOutAt_ == Transform::layoutChanges() && width == laidOutWidth_ && height == laidOutHeight_ &&
      scale == laidOutScale_ && renderMode == laidOutMode_)
    return;
  LayOut();
  laidOutAt_ = Transform::layoutChanges();  // after its own writes
  laidOutWidth_ = width;
  laidOutHeight_ = height;
  laidOutScale_ = scale;
  laidOutMode_ = renderMode;
}

void Canvas::LayOut() {
  Transform& t = transform();
  if (renderMode == RenderMode::ScreenSpaceOverlay) {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    float s = scaleFactor();
    Vector3 centre(static_cast<float>(rt->screenWidth()) / 2, static_cast<float>(rt->screenHeight()) / 2,
                   t.position().z);
    if (t.localScale() != Vector3(s, s, 1)) t.SetLocalScale({s, s, 1});
    if (t.rotation() != 0) t.SetRotation(0);
    if (t.position() != centre) t.SetPosition(centre);
  }
  Rect own;
  const Rect* mine = LayoutRectOf(&t, own) ? &own : nullptr;
  for (size_t i = 0; i < t.children().size(); ++i) LayoutTree(*t.children()[i], mine);
}

void Canvas::ForceUpdateCanvases() {
  Runtime* rt = Runtime::Current();
  if (!rt) return;
  // A layout only places rectangles, so the list cannot change under it; it is
  // kept from call to call to spare an allocation a frame.
  thread_local std::vector<Canvas*> canvases;
  rt->FindObjectsOfType(canvases);
  for (Canvas* c : canvases)
    if (c->isRootCanvas()) c->UpdateLayout();
}

void Canvas::Update() {
  UpdateLayout();
  EventSystem::ProcessFrame(*this);
}

// ---- CanvasGroup ----------------------------------------------------------------

namespace {
template <class F> void ForGroups(const GameObject& go, F&& f) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    bool stop = false;
    t->gameObject().ForEachComponent<CanvasGroup>([&](CanvasGroup& g) {
      if (!g.enabled()) return;
      f(g);
      stop = stop || g.ignoreParentGroups;
    });
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
  float a = 1;
  ForGroups(go, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}
bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  bool ok = true;
  ForGroups(go, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}
bool CanvasGroup::AllowsRaycasts(const GameObject& go) {
  bool ok = true;
  ForGroups(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

}  // namespace wf
