// The back key: Escape, Backspace and the phone's back key all go back one
// step, from wherever the player is. What "one step" means is up to the
// handlers on screen: an open panel or popup closes first; with none open, the
// screen itself goes back (a level opens its pause panel, a group's levels menu
// opens the groups menu, the groups menu asks "Quit?").
//
// Handlers are components that implement IBackHandler. Once a frame, when a
// back key went down, the handler in the highest layer acts; among handlers of
// one layer, the one created last (the panel that opened over the others).
#pragma once

namespace wf {

class IBackHandler {
public:
  /// The screen itself: a level, a menu.
  static constexpr int kScreen = 0;
  /// A panel or popup over the screen.
  static constexpr int kPanel = 100;
  /// Answers in no layer: a hidden panel, a screen that cannot go back now.
  static constexpr int kNone = -1;

  virtual ~IBackHandler() = default;
  /// The layer this handler answers in now.
  virtual int BackLayer() const = 0;
  /// Goes back one step.
  virtual void OnBack() = 0;
};

class BackNavigation {
public:
  /// Whether Escape, Backspace or the phone's back key went down this frame.
  static bool BackPressed();
  /// Acts on this frame's back key, at most once a frame however many
  /// handlers call it; every handler calls it from its Update, so the key is
  /// answered in the frame it went down.
  static void ProcessFrame();
  /// Goes back one step now; false when no handler answers.
  static bool Back();
};

}  // namespace wf
