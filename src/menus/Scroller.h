// Scrolls a group's levels menu once, when it opens, so that the tile of the
// level the player most likely plays next comes into view: the level after the
// current one, the current level, the group's first level not yet passed, or
// the group's last level, whichever applies first. Afterwards the player
// scrolls freely.
//
// The list runs upwards from its first item: its content moves towards lower y
// to bring later rows into the window, at most down to the content's far end.
#pragma once
#include <optional>

#include "levels/LevelFields.h"
#include "levels/LevelId.h"
#include "platform/core/Object.h"
#include "platform/ui/ScrollRect.h"

namespace wf {

class LevelUIController;

class Scroller : public Component {
public:
  /// The scroll view; its own rectangle is the visible window.
  Ref<ScrollRect> _scrollRect;
  /// The content that moves inside the window.
  Ref<RectTransform> _contentPanel;
  /// A reference item at the start of the list.
  Ref<RectTransform> _firstItem;
  LevelGroup _levelGroup = LevelGroup::Intro;

  template <class F> static void Fields(F& f) {
    f.Add("_scrollRect", &Scroller::_scrollRect);
    f.Add("_contentPanel", &Scroller::_contentPanel);
    f.Add("_firstItem", &Scroller::_firstItem);
    f.Add("_levelGroup", &Scroller::_levelGroup);
  }

  void Start() override { ScrollTo(); }
  /// Positions the list once; see the top of this file.
  void ScrollTo();

  /// The level the list is scrolled to for this menu's group and the current
  /// level (step 2 of ScrollTo).
  static std::optional<LevelId> ChooseTarget(LevelGroup group);
  /// The tile to scroll to among `tiles` (in lookup order): the first of
  /// `target`, else the last playable one, else the last; null without tiles.
  static LevelUIController* ChooseTile(const std::vector<LevelUIController*>& tiles,
                                       const std::optional<LevelId>& target);
};

}  // namespace wf
