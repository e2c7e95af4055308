/*
 * Picks a target level for the menu's group, finds a tile for it and shifts the list's content
 * once to bring that tile's row into the window. The layout is brought up to date first, because
 * the shift is computed from measured positions. If there is no tile or a reference is not set,
 * the list keeps its position and a warning is logged.
 */
#include "menus/Scroller.h"

#include <algorithm>
#include <string>

#include "levels/Levels.h"
#include "menus/LevelUIController.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"
#include "progress/GameManager.h"

namespace wf {

namespace {
std::string Describe(const std::optional<LevelId>& id) { return id ? id->ToString() : "none"; }
std::string Describe(Vector2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
}  // namespace

// After the last level of one group, the next level lies in another: that other group's menu
// targets the next level, while the finished group's menu still targets the current one. A group
// holding neither falls back on its first level not passed, then on its last.
std::optional<LevelId> Scroller::ChooseTarget(LevelGroup group) {
  const LevelId& current = GameManager::instance()->LevelId();
  std::optional<LevelId> next = Levels::GetNextLevel(current);
  if (next && next->Group() == group) return next;
  if (current.Group() == group) return current;
  if (auto first = GameManager::instance()->GetFirstNotPassedLevelInGroup(group)) return first;
  return Levels::GetLastLevelInGroup(group);
}

LevelUIController* Scroller::ChooseTile(const std::vector<LevelUIController*>& tiles,
                                        const std::optional<LevelId>& target) {
  // Both sides are compared as optionals, so an empty target matches no tile and the search goes
  // on to the fallbacks.
  for (LevelUIController* t : tiles)
    if (std::optional<LevelId>(t->LevelId()) == target) return t;
  for (auto it = tiles.rbegin(); it != tiles.rend(); ++it)
    if ((*it)->IsActive()) return *it;
  return tiles.empty() ? nullptr : tiles.back();
}

void Scroller::ScrollTo() {
  // The positions read below must be those of the final layout.
  Canvas::ForceUpdateCanvases();

  std::optional<LevelId> targetLevel = ChooseTarget(_levelGroup);
  Debug::Log("Scroller: targetLevel " + Describe(targetLevel));

  // The tiles decide their state before the first frame too, in scene order:
  // the scroller comes after the list in the menu scenes, so that "the last
  // playable tile" reads the states the tiles show.
  std::vector<LevelUIController*> tiles = FindObjectsOfType<LevelUIController>();
  LevelUIController* tile = ChooseTile(tiles, targetLevel);
  RectTransform* view = _scrollRect ? _scrollRect->GetComponent<RectTransform>() : nullptr;
  RectTransform* content = _contentPanel.get();
  if (!tile || !view || !content || !_firstItem) {
    Debug::LogWarning("Scroller on '" + gameObject().name + "': " +
                      (!tile ? std::string("no level tile to scroll to")
                             : std::string("_scrollRect, _contentPanel or _firstItem is not set")) +
                      "; the list stays where it is");
    return;
  }
  // The row is the tile's parent, whose position is measured in place of the tile's own; a tile
  // without a parent counts as its own row.
  Transform* row = tile->transform().parent();
  if (!row) row = &tile->transform();

  float H = view->rect().height;
  float C = content->rect().height;
  // Both points are in the window's local space, so their difference is the row's distance from
  // the first item, however far the list is already scrolled.
  Vector2 a(view->transform().InverseTransformPoint(_firstItem->transform().position()));
  Vector2 b(view->transform().InverseTransformPoint(row->position()));
  Vector2 p = content->anchoredPosition();
  // The lowest position that still keeps the window filled; a list shorter than the window gives
  // 0.
  float low = std::min(H - C, 0.0f);
  // With H = 800, C = 2000 and p.y = 0, low is -1200. A row 1000 above the first item gives 400 -
  // 1000 = -600, which is used as it is. A row at 300 gives 100, and the content stays at 0; a row
  // at 1900 gives -1500, which is held at -1200.
  float y = std::max(low, std::min(p.y, H / 2 + a.y - b.y));

  Debug::Log("Scroller: first item at " + Describe(a) + ", row of " + tile->LevelId().ToString() + " at " +
             Describe(b));
  Debug::Log("Scroller: content at " + Describe(p) + ", bound " + std::to_string(low));
  content->SetAnchoredPosition({p.x, y});
  Debug::Log("Scroller: content moved to " + Describe(content->anchoredPosition()));
}

}  // namespace wf
