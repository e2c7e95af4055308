#include "flight/LevelArea.h"

#include <algorithm>

#include "flight/BlackHole.h"
#include "platform/core/Log.h"
#include "platform/path/BezierPath.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Runtime.h"

namespace wf {

void LevelArea::Awake() {
  if (!IsValid())
    Debug::LogWarning("LevelArea on '" + gameObject().name + "': size must be positive on both sides, got [" +
                      std::to_string(size.x) + ", " + std::to_string(size.y) +
                      "]; the level's content bounds are used");
}

WorldRect LevelArea::Rect() const {
  Vector2 c = Vector2(transform().position()) + center;
  return {c - size * 0.5f, c + size * 0.5f};
}

bool LevelArea::ContentBounds(WorldRect& out) {
  bool any = false;
  auto grow = [&](Vector2 p, float r) {
    Vector2 lo = p - Vector2(r, r), hi = p + Vector2(r, r);
    if (!any) {
      out = {lo, hi};
      any = true;
      return;
    }
    out.min = {std::min(out.min.x, lo.x), std::min(out.min.y, lo.y)};
    out.max = {std::max(out.max.x, hi.x), std::max(out.max.y, hi.y)};
  };
  // Colliders are what the ship meets (pickups, exit, mines, planets); black
  // holes reach as far as their horizon; guide paths by their vertices.
  for (Collider2D* c : FindObjectsOfType<Collider2D>()) grow(Vector2(c->transform().position()), 0);
  for (BlackHole* b : FindObjectsOfType<BlackHole>()) grow(b->Position(), std::max(0.0f, b->EventHorizonRadius));
  // The Bézier points hold the curve in their hull, without building it.
  for (BezierPath* p : FindObjectsOfType<BezierPath>())
    for (Vector2 pt : p->WorldBezierPoints()) grow(pt, 0);
  return any;
}

WorldRect LevelArea::Current() {
  for (LevelArea* a : FindObjectsOfType<LevelArea>())
    if (a->IsValid()) return a->Rect();
  WorldRect r;
  if (!ContentBounds(r)) r = {Vector2(0, 0), Vector2(0, 0)};
  const Vector2 m(kDefaultMargin, kDefaultMargin);
  return {r.min - m, r.max + m};
}

}  // namespace wf
