// The swipe control's input layer: detectors turn the pointer (mouse) or the
// touches into swipes, each a segment of the finger's movement with the time it
// took, and publish them to every listener through one static event. The swipe
// processor listens and turns swipes into kicks.
//
// Positions are screen pixels; durations are milliseconds of the device's wall
// clock (local time), counted from the press.
#pragma once
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// One detected swipe, passed by value.
struct SwipeData {
  /// Where the finger is at the end of the segment (its latest position).
  Vector2 StartPosition;
  /// Where the segment began: the press point or the end of the previous segment.
  Vector2 EndPosition;
  /// Milliseconds since the press, times the detector's speedCorrectionKoef.
  double Duration = 0;
};

class BaseSwipeDetector : public Component {
public:
  /// Every swipe of every detector; starts with no listeners.
  static MulticastEvent<SwipeData> OnSwipe;

  /// Touch detector only: false also sends swipes while the finger moves.
  bool detectSwipeOnlyAfterRelease = false;
  /// A segment is a swipe when it is longer than this along either screen axis, pixels.
  float minDistanceForSwipe = 20;
  /// Multiplies the measured duration (2 makes every swipe read half as fast).
  float speedCorrectionKoef = 1;

  template <class F> static void Fields(F& f) {
    f.Add("detectSwipeOnlyAfterRelease", &BaseSwipeDetector::detectSwipeOnlyAfterRelease);
    f.Add("minDistanceForSwipe", &BaseSwipeDetector::minDistanceForSwipe);
    f.Add("speedCorrectionKoef", &BaseSwipeDetector::speedCorrectionKoef);
  }

  /// True when the current segment is longer than minDistanceForSwipe along
  /// either axis (strictly).
  bool SwipeDistanceCheckMet() const;
  /// |fingerDownPosition.y − fingerUpPosition.y|, pixels.
  float VerticalMovementDistance() const;
  /// |fingerDownPosition.x − fingerUpPosition.x|, pixels.
  float HorizontalMovementDistance() const;
  /// Raises OnSwipe with the current segment and `duration` (milliseconds).
  void SendSwipe(double duration);

  /// Latest pointer position (the segment's moving end), pixels.
  Vector2 fingerDownPosition;
  /// Start of the current segment: the press point, then the end of each sent swipe.
  Vector2 fingerUpPosition;
  /// Time of the latest position.
  DateTime fingerDownTime;
  /// Time of the press; later segments keep counting from it.
  DateTime fingerUpTime;

protected:
  /// Sends the current segment when it is long enough and starts the next one
  /// at its end.
  void DetectSwipe();
  /// The press: both ends of the segment and both times at `at`, now.
  void Press(Vector2 at);
  /// The moving end goes to `at`, now.
  void MoveTo(Vector2 at);
  static DateTime Now();
};

/// Swipes from the mouse (or the primary pointer): one per press, sent at the
/// release, from the press point to the release point.
class MouseSwipeDetector : public BaseSwipeDetector {
public:
  void Update() override;
};

/// Swipes from touches. With detectSwipeOnlyAfterRelease false, a long movement
/// sends a chain of swipes, each from the end of the previous one.
class TouchSwipeDetector : public BaseSwipeDetector {
public:
  void Update() override;
};

}  // namespace wf
