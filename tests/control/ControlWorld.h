// A bare world for the control tests: a headless host whose frames are 50 ms
// long (so durations are round numbers of milliseconds), a main camera that
// shows 10 world units over the 1280-pixel screen height (128 pixels a unit,
// the screen's centre at the world's origin), and pointer and touch helpers.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "app/GameTypes.h"
#include "platform/host/Hosts.h"
#include "platform/render/Camera.h"

namespace wf::test {

struct ControlWorld : ::testing::Test {
  static constexpr double kFrameMs = 50;
  static constexpr float kPixelsPerUnit = 128;
  static constexpr Vector2 kCentre{360, 640};

  ControlWorld() {
    RegisterGameTypes();
    GameObject* cam = host.runtime().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(Vector3(0, 0, -10));
    cam->AddComponent<Camera>()->orthographicSize = 5;
  }
  static HeadlessHost::Options Content() {
    HeadlessHost::Options o;
    o.contentRoot = WF_TEST_DATA "/content";
    o.frameTime = kFrameMs / 1000.0;
    return o;
  }
  /// Queues `kind` at `at` and runs one frame.
  void Send(PointerEvent::Kind kind, Vector2 at, int finger = 0) {
    host.Queue({kind, finger, at});
    host.Step();
  }
  /// The screen point of a world point.
  static Vector2 Screen(Vector2 world) { return kCentre + world * kPixelsPerUnit; }

  HeadlessHost host{Content()};
};

inline void ExpectNear(Vector2 got, Vector2 want, float tol, const std::string& what = "") {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

}  // namespace wf::test
