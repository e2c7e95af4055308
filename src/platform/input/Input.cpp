#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/World.h"

namespace wf {

void InputState::Reset() {
  queued_.clear();
  keysDown_.clear();
  touches_.clear();
  mouseButton_ = false;
  primaryFinger_ = -1;
  pointerDown_ = pointerHeld_ = pointerUp_ = false;
  carried_ = false;
}

void InputState::Sample() {
  // Touches that ended last frame leave; the rest start the frame stationary.
  touches_.erase(
      std::remove_if(touches_.begin(), touches_.end(),
                     [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
      touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  bool wasHeld = pointerHeld_;
  pointerDown_ = pointerUp_ = false;
  keysDown_.clear();
  bool pressed = false, released = false, moved = false;

  // A long frame (a hitch, a window that stalled) can bring a whole gesture at
  // once: press, movement and release. Read in one frame it would lose where
  // the press was and every position but the last, so the controls would take
  // a flick for a tap. The press keeps its frame: what comes after it waits
  // for the next frame, and there a release after movement waits once more,
  // so the gesture's press, movement and release each get a frame of their own.
  // A press and release with nothing in between still come in one frame.
  const bool carried = carried_;
  carried_ = false;
  size_t used = 0;
  for (; used < queued_.size(); ++used) {
    const PointerEvent& e = queued_[used];
    const bool primaryMove = (e.kind == PointerEvent::Kind::MouseMove && primaryFinger_ < 0) ||
                             (e.kind == PointerEvent::Kind::TouchMove && e.fingerId == primaryFinger_);
    const bool primaryUp = (e.kind == PointerEvent::Kind::MouseUp && primaryFinger_ < 0) ||
                           (e.kind == PointerEvent::Kind::TouchUp && e.fingerId == primaryFinger_);
    const bool movesPointer = primaryMove && !(e.position == pointerPos_);
    if (pressed && movesPointer) break;
    if (carried && moved && primaryUp) break;
    if (movesPointer) moved = true;
    switch (e.kind) {
      case PointerEvent::Kind::MouseDown:
        mouseButton_ = true;
        mousePos_ = e.position;
        if (primaryFinger_ < 0) {
          pressed = true;
          pointerPos_ = e.position;
        }
        break;
      case PointerEvent::Kind::MouseMove:
        mousePos_ = e.position;
        if (primaryFinger_ < 0) pointerPos_ = e.position;
        break;
      case PointerEvent::Kind::MouseUp:
        mouseButton_ = false;
        mousePos_ = e.position;
        if (primaryFinger_ < 0) {
          released = true;
          pointerPos_ = e.position;
        }
        break;
      case PointerEvent::Kind::TouchDown: {
        auto it =
            std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        if (it == touches_.end()) touches_.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
        else {
          it->phase = TouchPhase::Began;
          it->position = e.position;
        }
        if (primaryFinger_ < 0 && !mouseButton_) {
          primaryFinger_ = e.fingerId;
          pressed = true;
          pointerPos_ = e.position;
        }
        break;
      }
      case PointerEvent::Kind::TouchMove: {
        for (Touch& t : touches_)
          if (t.fingerId == e.fingerId && t.phase != TouchPhase::Ended) {
            t.deltaPosition += e.position - t.position;
            t.position = e.position;
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
          }
        if (e.fingerId == primaryFinger_) pointerPos_ = e.position;
        break;
      }
      case PointerEvent::Kind::TouchUp: {
        for (Touch& t : touches_)
          if (t.fingerId == e.fingerId) {
            t.position = e.position;
            t.phase = TouchPhase::Ended;
          }
        if (e.fingerId == primaryFinger_) {
          primaryFinger_ = -1;
          released = true;
          pointerPos_ = e.position;
        }
        break;
      }
      case PointerEvent::Kind::KeyDown: keysDown_.push_back(e.key); break;
    }
  }
  if (used < queued_.size()) carried_ = true;
  queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(used));
  // A press and release inside one frame read as both down and up this frame.
  pointerDown_ = pressed;
  pointerUp_ = released && (wasHeld || pressed);
  pointerHeld_ = (primaryFinger_ >= 0) || mouseButton_;
}

bool InputState::keyDown(KeyCode key) const {
  return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

// The input of the current runtime, which lends it to its world.
static const InputState* Current() {
  World* w = World::Current();
  return w ? w->service<InputState>() : nullptr;
}

bool Input::GetMouseButtonDown(int button) {
  auto* s = Current();
  return button == 0 && s && s->mouseDown();
}
bool Input::GetMouseButton(int button) {
  auto* s = Current();
  return button == 0 && s && s->mouseHeld();
}
bool Input::GetMouseButtonUp(int button) {
  auto* s = Current();
  return button == 0 && s && s->mouseUp();
}
Vector3 Input::mousePosition() {
  auto* s = Current();
  return s ? Vector3(s->mousePosition()) : Vector3();
}
int Input::touchCount() {
  auto* s = Current();
  return s ? static_cast<int>(s->touches().size()) : 0;
}
bool Input::GetKeyDown(KeyCode key) {
  auto* s = Current();
  return s && s->keyDown(key);
}
Touch Input::GetTouch(int index) {
  auto* s = Current();
  if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) return {};
  return s->touches()[static_cast<size_t>(index)];
}

}  // namespace wf
