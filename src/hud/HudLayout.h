// Keeps the in-level HUD to a thin band at the top of the screen at every
// aspect ratio, so the playfield stays as free as it can be.
//
// Portrait: the buttons, the hearts and the star row share the first row, the
// fuel bar spans the second. Landscape: everything sits in one row, with the
// canvas scaled between the screen's width and height so the buttons keep a
// finger's size without growing with the width. A landscape screen too
// narrow for one row falls back to the portrait rows.
//
// On tall, notched phones (the long side at least `_tallAspect` times the
// short one) the HUD keeps clear of the notch: `_notchInset` canvas units from
// the top in portrait, from the left and right in landscape.
#pragma once
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class Canvas;

/// A rectangle in screen pixels (origin bottom left).
struct ScreenRect {
  Vector2 min, max;
  bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class HudLayout : public Component {
public:
  /// The HUD's elements that it places; any may be empty.
  Ref<GameObject> _fuel;
  Ref<GameObject> _health;
  Ref<GameObject> _stars;
  Ref<GameObject> _restart;
  Ref<GameObject> _pause;
  /// Canvas units kept free for a camera notch, and the aspect from which it applies.
  float _notchInset = 90;
  float _tallAspect = 2.05f;

  template <class F> static void Fields(F& f) {
    f.Add("_restart", &HudLayout::_restart);
    f.Add("_pause", &HudLayout::_pause);
    f.Add("_notchInset", &HudLayout::_notchInset);
    f.Add("_tallAspect", &HudLayout::_tallAspect);
    f.Add("_fuel", &HudLayout::_fuel);
    f.Add("_health", &HudLayout::_health);
    f.Add("_stars", &HudLayout::_stars);
  }

  /// Canvas units between the screen edge and the HUD, and between elements.
  static constexpr float kEdge = 24;
  static constexpr float kGap = 12;
  /// Height of the top row (buttons, star row).
  static constexpr float kRow = 92;
  /// Scale of the hearts beside the buttons.
  static constexpr float kHeartsScale = 0.9f;
  /// Narrowest fuel bar that one landscape row may leave, canvas units.
  static constexpr float kMinFuelWidth = 220;

  /// Lays the HUD out for the screen size now and again whenever it changes.
  void Awake() override { Layout(); }
  void Update() override;
  void Layout();
  bool singleRow() const { return singleRow_; }
  /// The notch inset in use now, canvas units (0 on screens that are not tall).
  float notchInset() const { return inset_; }

  /// The screen band at the top that the placed elements cover, in screen
  /// pixels, full width: nothing below its bottom edge is hidden by the HUD.
  ScreenRect Band() const;

private:
  int laidOutWidth_ = 0, laidOutHeight_ = 0;
  bool singleRow_ = false;
  float inset_ = 0;
};

}  // namespace wf
