// A small flight world for the flight tests: a headless host without gravity,
// and helpers that place a ship, black holes and paths in it.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "app/GameTypes.h"
#include "flight/BlackHole.h"
#include "flight/ForcePoint.h"
#include "flight/ForcesController.h"
#include "flight/GravityForceCalculator.h"
#include "flight/Path.h"
#include "flight/PathConfiguration.h"
#include "flight/Spaceship.h"
#include "platform/host/Hosts.h"
#include "platform/path/BezierPath.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"

namespace wf::test {

struct FlightWorld : ::testing::Test {
  FlightWorld() {
    RegisterGameTypes();
    host.runtime().physics().SetGravity(Vector2(0, 0));
  }
  static HeadlessHost::Options Content() {
    HeadlessHost::Options o;
    o.contentRoot = WF_TEST_DATA "/content";
    return o;
  }
  HeadlessHost host{Content()};

  struct Ship {
    GameObject* go;
    Rigidbody2D* body;
    Spaceship* ship;
    ForcePoint* point;
  };
  /// A ship at `at` with `velocity`; its Start runs at the next frame.
  Ship MakeShip(Vector2 at, Vector2 velocity = {}) {
    GameObject* go = host.runtime().CreateObject("Ship");
    go->tag = "Player";
    go->transform().SetPosition(at);
    auto* body = go->AddComponent<Rigidbody2D>();
    body->gravityScale = 0;
    body->SetGravityScale(0);
    body->SetVelocity(velocity);
    auto* ship = go->AddComponent<Spaceship>();
    auto* point = go->AddComponent<ForcePoint>();
    return {go, body, ship, point};
  }
  BlackHole* MakeHole(Vector2 at, float mass, float horizon = 3) {
    GameObject* go = host.runtime().CreateObject("Black hole");
    go->tag = "Static object";
    go->transform().SetPosition(at);
    auto* hole = go->AddComponent<BlackHole>();
    hole->Mass = mass;
    hole->EventHorizonRadius = horizon;
    return hole;
  }
  /// A straight path through the given anchors, vertices `spacing` apart.
  BezierPath* MakePath(std::vector<Vector2> anchors, float spacing = 0.25f, PathConfiguration** config = nullptr) {
    GameObject* go = host.runtime().CreateObject("Path");
    auto* pc = go->AddComponent<BezierPath>();
    for (Vector2 a : anchors) pc->anchors.push_back({a, {}, {}});
    pc->spacing = spacing;
    if (config) *config = go->AddComponent<PathConfiguration>();
    return pc;
  }
};

inline void ExpectNear(Vector2 got, Vector2 want, float tol, const std::string& what = "") {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

}  // namespace wf::test
