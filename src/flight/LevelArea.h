// The part of the world a level is played in. A ship that stays outside it for
// a few seconds is lost in empty space, and the HUD offers a restart. Each level
// declares its area with one LevelArea object; a level without one gets the
// bounds of its content (ship, pickups, exit, mines, black holes, guide paths)
// widened by a margin.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// An axis-aligned rectangle in world units.
struct WorldRect {
  Vector2 min, max;
  bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  Vector2 center() const { return (min + max) * 0.5f; }
  Vector2 size() const { return max - min; }
};

class LevelArea : public Component {
public:
  /// Centre of the area, world units, relative to the object's position (so a
  /// level designer can also drag the object).
  Vector2 center;
  /// Width and height, world units. A size with a side of 0 or less is
  /// reported and the content's bounds are used instead.
  Vector2 size{30, 40};

  /// World units added on every side of the content's bounds when a level
  /// declares no area.
  static constexpr float kDefaultMargin = 6;

  template <class F> static void Fields(F& f) {
    f.Add("center", &LevelArea::center);
    f.Add("size", &LevelArea::size);
  }

  /// Checks the size once, naming the object when it is unusable.
  void Awake() override;
  /// The declared rectangle, in world units.
  WorldRect Rect() const;
  bool IsValid() const { return size.x > 0 && size.y > 0; }

  /// The area of the running level: the first valid LevelArea of the open
  /// scenes, else the content's bounds widened by kDefaultMargin. A scene
  /// with no content at all gets a rectangle around the origin. The content
  /// moves (the ship, enemies): read the default once at the level's start
  /// and keep it.
  static WorldRect Current();
  /// The bounds of the level's content without any margin; false when there is none.
  static bool ContentBounds(WorldRect& out);
};

}  // namespace wf
