/*
 * Feeds the path boost and the ship's facing from the rigid body and ForcePoint on its object.
 * Start looks both up and collects the boosting paths; Update then restarts or leaves running each
 * path's timer and turns the body along its velocity.
 */
#include "flight/Spaceship.h"

#include <cmath>

#include "flight/ForcePoint.h"
#include "flight/Path.h"
#include "flight/PathConfiguration.h"
#include "platform/scene/Runtime.h"

namespace wf {

Vector2 Spaceship::Position() const { return Vector2(transform().position()); }

Vector2 Spaceship::Velocity() const {
  if (Rigidbody2D* rb = rigidBody_.get()) return rb->velocity();
  return {};
}

void Spaceship::Start() {
  rigidBody_ = GetComponent<Rigidbody2D>();
  forcePoint_ = GetComponent<ForcePoint>();
  acceleratedPaths_.clear();
  const DateTime now = Runtime::Current()->clock().Now();
  for (BezierPath* pc : FindObjectsOfType<BezierPath>()) {
    auto* config = pc->GetComponent<PathConfiguration>();
    if (!config || !config->EnablePathForwardBoosting) continue;
    acceleratedPaths_.push_back(pc->path());
    // Seeded with the present, so the boost begins from zero. The raw pointer stays a valid key
    // because acceleratedPaths_ shares ownership of the vertices.
    LastTimeOutsideOfPath[pc->path().get()] = now;
  }
}

void Spaceship::Update() {
  const DateTime now = Runtime::Current()->clock().Now();
  const bool pressing = Input::GetMouseButton(0);
  ForcePoint* fp = forcePoint_.get();
  // The boost counts the time spent close to the path with hands off the
  // screen: being away, or pressing, starts it again from 0.
  for (const auto& path : acceleratedPaths_) {
    bool close = fp && Path::IsCloseEnoughForAcceleration(*fp, path->points(), path->isClosedLoop());
    if (!(close && !pressing)) LastTimeOutsideOfPath[path.get()] = now;
  }
  if (Rigidbody2D* rb = rigidBody_.get()) {
    Vector2 v = rb->velocity();
    // Degrees from +x: velocity (0, 2) gives 90. The threshold is a squared speed, about 0.03
    // units/s.
    if (v.sqrMagnitude() > MIN_VELOCITY_TO_CONSIDER) rb->MoveRotation(std::atan2(v.y, v.x) * 57.29578f);
  }
}

}  // namespace wf
