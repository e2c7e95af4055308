// Pointer, touch and key input, sampled once at the start of every frame so that
// "went down this frame" reads the same for every component.
//
// Positions are screen pixels with the origin at the bottom left and y up (the
// hosts convert from SDL's top-left origin). The primary pointer is the mouse's
// left button or the first touch, whichever is in use; SDL's duplication of
// touches into mouse events is switched off by the hosts, so one finger is one
// pointer.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace wf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// The keys the game reads: the ones that mean "back" on a desktop (Escape,
/// Backspace) and on a phone (the system back key, SDL's AC Back).
enum class KeyCode { Escape, Backspace, AppBack };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

/// One raw event as a host delivers it, already in bottom-left screen pixels.
/// A key press travels the same way (kind KeyDown, `key` set, no position), so
/// scripts and recordings carry it in frame order with the pointer.
struct PointerEvent {
  enum class Kind { MouseDown, MouseMove, MouseUp, TouchDown, TouchMove, TouchUp, KeyDown };
  Kind kind = Kind::MouseMove;
  int fingerId = 0;  // touches only
  Vector2 position;
  KeyCode key = KeyCode::Escape;  // KeyDown only
};

/// The input of one frame. Hosts queue events; Sample() turns them into state.
class InputState {
public:
  void Queue(const PointerEvent& e) { queued_.push_back(e); }
  /// Applies the events queued since the last call; runs at the start of a frame.
  void Sample();
  void Reset();

  bool mouseDown() const { return pointerDown_; }
  bool mouseHeld() const { return pointerHeld_; }
  bool mouseUp() const { return pointerUp_; }
  Vector2 mousePosition() const { return pointerPos_; }
  const std::vector<Touch>& touches() const { return touches_; }
  /// Whether the key went down this frame (key repeat does not count).
  bool keyDown(KeyCode key) const;

private:
  std::vector<PointerEvent> queued_;
  std::vector<KeyCode> keysDown_;
  std::vector<Touch> touches_;
  bool mouseButton_ = false;  // the mouse's own left button state
  Vector2 mousePos_;
  int primaryFinger_ = -1;  // finger driving the primary pointer, -1 for none
  bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
  Vector2 pointerPos_;
  bool carried_ = false;  // events of a gesture wait from the last frame
};

/// Static entry points read by game code; they read the current runtime's state.
class Input {
public:
  /// Button 0 is the primary pointer (mouse left or first touch); others read false.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  /// Primary pointer position in screen pixels (z = 0).
  static Vector3 mousePosition();
  static int touchCount();
  static Touch GetTouch(int index);
  /// Whether the key went down this frame.
  static bool GetKeyDown(KeyCode key);
};

}  // namespace wf
