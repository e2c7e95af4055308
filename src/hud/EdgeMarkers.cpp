#include "hud/EdgeMarkers.h"

#include <algorithm>
#include <cmath>

#include "hud/HudLayout.h"
#include "platform/render/Camera.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Canvas.h"
#include "resources/Exit.h"
#include "resources/UnitsChanger.h"

namespace wf {

EdgeMarkers::Marker* EdgeMarkers::Find(const GameObject& target) {
  for (Marker& m : markers_)
    if (m.target.get() == &target) return &m;
  return nullptr;
}

GameObject* EdgeMarkers::MarkerFor(const GameObject& target) const {
  for (const Marker& m : markers_)
    if (m.target.get() == &target) {
      GameObject* go = m.marker.get();
      return go && go->activeSelf() ? go : nullptr;
    }
  return nullptr;
}

void EdgeMarkers::LateUpdate() {
  // Targets: stars still to take (a star's pickup goes inactive or away when
  // taken) and the exit.
  // The lists live on from frame to frame: a frame allocates nothing.
  thread_local std::vector<std::pair<GameObject*, bool>> targets;
  thread_local std::vector<UnitsChanger*> pickups;
  thread_local std::vector<Exit*> exits;
  targets.clear();
  Runtime* world = gameObject().runtime();
  if (!world) return;
  world->FindObjectsOfType(pickups);
  world->FindObjectsOfType(exits);
  for (UnitsChanger* u : pickups)
    if (u->UnitType == UnitType::Stars && u->Quantity > 0) targets.emplace_back(&u->gameObject(), false);
  for (Exit* e : exits) targets.emplace_back(&e->gameObject(), true);

  // Markers of targets that are gone go with them.
  for (Marker& m : markers_)
    if (GameObject* go = m.marker.get()) {
      GameObject* t = m.target.get();
      bool live = t && std::any_of(targets.begin(), targets.end(), [&](auto& p) { return p.first == t; });
      if (!live) go->SetActive(false);
    }

  Camera* cam = Camera::main();
  Canvas* canvas = GetComponentInParent<Canvas>();
  HudLayout* hud = GetComponentInParent<HudLayout>();
  if (!cam || !canvas) return;
  const float scale = std::max(1e-4f, canvas->scaleFactor());
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // The free playfield in screen pixels: the screen below the HUD's band.
  const float top = hud ? std::min(h, hud->Band().min.y) : h;
  const float inset = _inset * scale;
  const float loX = inset, hiX = w - inset, loY = inset, hiY = top - inset;
  if (hiX <= loX || hiY <= loY) return;
  const Vector2 centre((loX + hiX) / 2, (loY + hiY) / 2);
  // A target's radius on screen, from the camera's scale.
  const Vector3 o = cam->WorldToScreenPoint(Vector3(0, 0, 0));
  const Vector3 r = cam->WorldToScreenPoint(Vector3(_targetRadius, 0, 0));
  const float radius = std::fabs(r.x - o.x);

  enum class Edge { Top, Bottom, Left, Right };
  struct Placed {
    GameObject* marker;
    Vector2 at, target;
    Edge edge;
  };
  thread_local std::vector<Placed> placed;
  placed.clear();
  for (auto& [target, exit] : targets) {
    const Vector3 s3 = cam->WorldToScreenPoint(target->transform().position());
    const Vector2 p(s3.x, s3.y);
    const bool onScreen = p.x >= -radius && p.x <= w + radius && p.y >= -radius && p.y <= h + radius;
    const bool inView = p.x - radius >= 0 && p.x + radius <= w && p.y - radius >= 0 && p.y + radius <= h;
    // Under the HUD: its centre is; one that only touches the band is seen.
    const bool underHud = onScreen && p.y > top && p.x >= 0 && p.x <= w;
    Marker* m = Find(*target);
    if (inView && !underHud) {
      if (m)
        if (GameObject* go = m->marker.get()) go->SetActive(false);
      continue;
    }
    if (!m || !m->marker) {
      GameObject* made = Instantiate(exit ? _exitMarker : _starMarker, &transform());
      if (!made) continue;
      if (!m) {
        markers_.push_back({Ref<GameObject>(target), Ref<GameObject>(made), exit});
        m = &markers_.back();
      } else {
        m->marker = Ref<GameObject>(made);
      }
    }
    GameObject* go = m->marker.get();
    go->SetActive(true);

    // Where the marker sits, in screen pixels, and on which edge.
    Placed pl{go, {}, p, Edge::Top};
    if (underHud && p.y <= h) {
      pl.at = {std::clamp(p.x, loX, hiX), hiY};
    } else {
      // Along the line from the centre, onto the free rectangle's border.
      const Vector2 dir = p - centre;
      float t = 1;
      Edge edge = Edge::Top;
      auto hit = [&](float k, Edge e) {
        if (k < t) {
          t = k;
          edge = e;
        }
      };
      if (dir.x > 0) hit((hiX - centre.x) / dir.x, Edge::Right);
      if (dir.x < 0) hit((loX - centre.x) / dir.x, Edge::Left);
      if (dir.y > 0) hit((hiY - centre.y) / dir.y, Edge::Top);
      if (dir.y < 0) hit((loY - centre.y) / dir.y, Edge::Bottom);
      pl.at = centre + dir * t;
      pl.edge = edge;
    }
    placed.push_back(pl);
  }

  // Markers on one edge keep apart: sorted along the edge, each at least a
  // badge and a gap from the one before, then pushed back inside the edge.
  const float spacing = _spacing * scale;
  for (Edge e : {Edge::Top, Edge::Bottom, Edge::Left, Edge::Right}) {
    const bool alongX = e == Edge::Top || e == Edge::Bottom;
    thread_local std::vector<Placed*> row;
    row.clear();
    for (Placed& pl : placed)
      if (pl.edge == e) row.push_back(&pl);
    auto coord = [&](Placed* pl) -> float& { return alongX ? pl->at.x : pl->at.y; };
    std::sort(row.begin(), row.end(), [&](Placed* x, Placed* y) { return coord(x) < coord(y); });
    const float lo = alongX ? loX : loY, hi = alongX ? hiX : hiY;
    for (size_t i = 1; i < row.size(); ++i) coord(row[i]) = std::max(coord(row[i]), coord(row[i - 1]) + spacing);
    if (!row.empty()) coord(row.back()) = std::min(coord(row.back()), hi);
    for (size_t i = row.size(); i-- > 1;) coord(row[i - 1]) = std::min(coord(row[i - 1]), coord(row[i]) - spacing);
    if (!row.empty()) coord(row.front()) = std::max(coord(row.front()), lo);
  }

  for (const Placed& pl : placed) {
    Vector2 dir = pl.target - pl.at;
    if (dir.sqrMagnitude() < 1e-6f) dir = {0, 1};
    const Vector2 n = dir.normalized();
    if (auto* rt = pl.marker->GetComponent<RectTransform>()) {
      rt->SetAnchorMin({0, 0});
      rt->SetAnchorMax({0, 0});
      rt->SetAnchoredPosition(pl.at * (1 / scale));
    }
    if (Transform* arrow = pl.marker->transform().Find("Arrow")) {
      if (auto* rt = arrow->gameObject().GetComponent<RectTransform>()) rt->SetAnchoredPosition(n * _arrowDistance);
      arrow->SetLocalRotation(std::atan2(n.y, n.x) * 57.29578f);
    }
  }
}

}  // namespace wf
