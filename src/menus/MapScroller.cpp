/*
 * Frames the level map with the main camera and scrolls it by dragging. Start needs the galaxies
 * LevelsRenderer makes in Awake: it measures their extent, adds the margins and places the camera.
 * Drags then shift the camera, and Clamp holds each shift to the same min_ and max_ rectangle.
 */
#include "menus/MapScroller.h"

#include <algorithm>

#include "menus/LevelsRenderer.h"
#include "platform/render/Camera.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "progress/GameManager.h"

namespace wf {

void MapScroller::Start() {
  const Vector2 origin(transform().position());
  min_ = max_ = origin;
  bool any = false;
  Vector2 focus = origin;
  if (auto* map = GetComponent<LevelsRenderer>()) {
    for (const auto& [id, galaxy] : map->instances()) {
      if (!galaxy) continue;
      const Vector2 p(galaxy->transform().position());
      min_ = any ? Vector2(std::min(min_.x, p.x), std::min(min_.y, p.y)) : p;
      max_ = any ? Vector2(std::max(max_.x, p.x), std::max(max_.y, p.y)) : p;
      any = true;
    }
    // The current level, or the map's start when it is not drawn.
    focus = min_;
    if (GameObject* current = map->Instance(GameManager::instance()->LevelId()))
      focus = Vector2(current->transform().position());
  }
  min_ = min_ - Vector2(margin, marginBottom);
  max_ = max_ + Vector2(margin, marginTop);

  Camera* cam = Camera::main();
  if (!cam) return;
  // Orthographic size is half the view's height: bounds from y -3 to 13 give 8, while a half
  // height of 23 is cut to the default 14 and leaves vertical scrolling.
  cam->orthographicSize = std::clamp((max_.y - min_.y) / 2, minSize, maxSize);
  const Vector3 at = cam->transform().position();
  cam->transform().SetPosition(Vector3(focus.x, (min_.y + max_.y) / 2, at.z));
  Clamp();

  // Whatever the camera shows can be pressed to drag the map: a world canvas
  // under the galaxies' buttons, wide enough for the view at either end.
  const float halfH = cam->orthographicSize, halfW = halfH * cam->aspect();
  GameObject* area = Runtime::Current()->CreateObject("Drag Area");
  area->transform().SetParent(&transform(), false);
  auto* canvas = area->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  canvas->sortingOrder = -100;
  auto* rect = area->AddComponent<RectTransform>();
  // One full view is added beyond each end: width 26 with halfW 4 gives 42.
  rect->SetSizeDelta(Vector2(max_.x - min_.x + 4 * halfW, max_.y - min_.y + 4 * halfH));
  area->transform().SetPosition(Vector3((min_.x + max_.x) / 2, (min_.y + max_.y) / 2, 0));
  auto* image = area->AddComponent<Image>();
  image->color = Color::clear();
  image->raycastTarget = true;
}

void MapScroller::Clamp() {
  Camera* cam = Camera::main();
  if (!cam) return;
  const float halfH = cam->orthographicSize, halfW = halfH * cam->aspect();
  Vector3 p = cam->transform().position();
  auto axis = [](float v, float lo, float hi, float half) {
    // An axis no longer than the view is centred, which also keeps std::clamp's lower limit from
    // passing its upper one. Bounds -3 to 23 with half 4 let the centre run from 1 to 19.
    return hi - lo <= 2 * half ? (lo + hi) / 2 : std::clamp(v, lo + half, hi - half);
  };
  p.x = axis(p.x, min_.x, max_.x, halfW);
  p.y = axis(p.y, min_.y, max_.y, halfH);
  cam->transform().SetPosition(p);
}

void MapScroller::OnBeginDrag(Vector2 pressPoint, Vector2 screenPoint) {
  // Starting from the press point counts the movement made before the drag began.
  last_ = pressPoint;
  OnDrag(screenPoint);
}

void MapScroller::OnDrag(Vector2 screenPoint) {
  Camera* cam = Camera::main();
  Runtime* rt = Runtime::Current();
  if (!cam || !rt || rt->screenHeight() <= 0) return;
  // The map point under the finger stays under it.
  const float unitsPerPixel = 2 * cam->orthographicSize / static_cast<float>(rt->screenHeight());
  const Vector2 moved = (screenPoint - last_) * unitsPerPixel;
  // Updated even when Clamp holds the camera, so dragging back from an edge moves the map at once.
  last_ = screenPoint;
  const Vector3 p = cam->transform().position();
  cam->transform().SetPosition(Vector3(p.x - moved.x, p.y - moved.y, p.z));
  Clamp();
}

void MapScroller::OnEndDrag(Vector2 screenPoint) { OnDrag(screenPoint); }

}  // namespace wf
