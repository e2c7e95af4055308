/*
 * Turns pointer input into movement segments and raises the long enough ones on one static event
 * shared by the detectors. Press puts both ends of the segment at one point, MoveTo shifts the
 * moving end, and DetectSwipe measures between them. The two Update methods call these in that
 * order, so a move is measured from the last press or the last swipe sent.
 */
#include "control/SwipeDetectors.h"

#include <cmath>

#include "control/ControlHooks.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Runtime.h"

namespace wf {

MulticastEvent<SwipeData> BaseSwipeDetector::OnSwipe;

DateTime BaseSwipeDetector::Now() { return Runtime::Current()->clock().Now(); }

float BaseSwipeDetector::VerticalMovementDistance() const {
  return std::fabs(fingerDownPosition.y - fingerUpPosition.y);
}

float BaseSwipeDetector::HorizontalMovementDistance() const {
  return std::fabs(fingerDownPosition.x - fingerUpPosition.x);
}

bool BaseSwipeDetector::SwipeDistanceCheckMet() const {
  // Each axis is tested alone: a move of 15 by 15 pixels is about 21 long, yet is no swipe at a
  // minimum of 20.
  return VerticalMovementDistance() > minDistanceForSwipe || HorizontalMovementDistance() > minDistanceForSwipe;
}

void BaseSwipeDetector::SendSwipe(double duration) {
  OnSwipe.Invoke(SwipeData{fingerDownPosition, fingerUpPosition, duration});
}

void BaseSwipeDetector::DetectSwipe() {
  // A short segment keeps its start, so small moves add up: at a minimum of 20, two moves of 12
  // pixels to the right send one swipe of 24.
  if (!SwipeDistanceCheckMet()) return;
  // Durations count from the press, so later segments of one movement read slower.
  const double duration = (fingerDownTime - fingerUpTime) * 1000.0 * speedCorrectionKoef;
  SendSwipe(duration);
  fingerUpPosition = fingerDownPosition;
}

void BaseSwipeDetector::Press(Vector2 at) {
  fingerDownPosition = fingerUpPosition = at;
  fingerDownTime = fingerUpTime = Now();
}

void BaseSwipeDetector::MoveTo(Vector2 at) {
  fingerDownPosition = at;
  fingerDownTime = Now();
}

void MouseSwipeDetector::Update() {
  // While paused the pointer belongs to the pause panel.
  if (ControlHooks::IsGamePaused()) return;
  if (Input::GetMouseButtonDown(0)) {
    Debug::LogWarning("Down primary button.");
    Press(Vector2(Input::mousePosition()));
  }
  if (Input::GetMouseButtonUp(0)) {
    Debug::LogWarning("Up primary button.");
    MoveTo(Vector2(Input::mousePosition()));
    DetectSwipe();
  }
}

void TouchSwipeDetector::Update() {
  if (ControlHooks::IsGamePaused()) return;
  // Every touch writes the same segment, in the order the platform lists them.
  const int count = Input::touchCount();
  for (int i = 0; i < count; ++i) {
    const Touch t = Input::GetTouch(i);
    if (t.phase == TouchPhase::Began) Press(t.position);
    if (!detectSwipeOnlyAfterRelease && t.phase == TouchPhase::Moved) {
      MoveTo(t.position);
      DetectSwipe();
    }
    // If swipes were already sent during the movement, only the remainder since the last one is
    // measured here.
    if (t.phase == TouchPhase::Ended) {
      MoveTo(t.position);
      DetectSwipe();
    }
  }
}

}  // namespace wf
