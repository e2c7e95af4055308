/*
 * Runs the fight between the ship and its enemies in fixed physics steps. EnemyHit measures its
 * distance to the ship and asks the ship's HitShield to take the hit; only an accepted hit raises
 * its counter, which ChaserDrone polls on its own object to know when to retreat. Turret charges
 * while the ship is in range, then spawns a shot and hands its Projectile a velocity, after which
 * it flies by itself. The ship is looked up afresh at each step, so its leaving play stops hits,
 * chases and charging without any notification.
 */
#include "enemies/Enemies.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/FxManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Runtime.h"
#include "progress/GameManager.h"
#include "resources/Tank.h"

namespace wf {

namespace {

Vector2 Flat(Vector3 p) { return Vector2(p.x, p.y); }

// The ship while it is in play: active (the exit hides it) and tagged "Player".
GameObject* ShipInPlay() {
  GameObject* ship = FindWithTag("Player");
  return ship && ship->activeInHierarchy() ? ship : nullptr;
}

bool LevelWon() {
  if (!GameManager::HasInstance()) return false;
  LevelReport* monitor = GameManager::instance()->monitor();
  return monitor && monitor->State == LevelState::Completed;
}

// Lands exactly on `to` once it is within maxStep; from (0,0) to (3,4) with a step of 1 gives
// (0.6, 0.8). The zero-length test keeps a negative step from dividing by zero.
Vector2 MoveTowards(Vector2 from, Vector2 to, float maxStep) {
  const Vector2 d = to - from;
  const float len = std::sqrt(d.sqrMagnitude());
  if (len <= maxStep || len == 0) return to;
  return from + d * (maxStep / len);
}

}  // namespace

// ---- HitShield -------------------------------------------------------------------

bool HitShield::TakeHit(Vector2 from) {
  if (!gameObject().activeInHierarchy() || LevelWon() || shield_ > 0) return false;
  PlayerTank* health = FindPlayerTank(&gameObject(), UnitType::Health);
  if (!health || health->Quantity <= 0) return false;
  // Raised before the heart is taken, so a positive setting already protects the ship while the
  // tank reacts; a negative one counts as 0.
  shield_ = std::max(_invulnerability, 0.0f);
  // The tank plays the hurt effect and haptic, and ends the attempt at 0.
  health->Add(-1, true);
  if (auto* body = GetComponent<Rigidbody2D>(); body && _knockback > 0) {
    Vector2 away = Flat(transform().position()) - from;
    // With both centres on one spot there is no direction to push in: the ship is thrown back
    // against its own motion, or straight down if it is at rest.
    if (away.sqrMagnitude() < 1e-6f) away = body->velocity() * -1.0f;
    if (away.sqrMagnitude() < 1e-6f) away = Vector2(0, -1);
    body->SetVelocity(away.normalized() * _knockback);
  }
  return true;
}

void HitShield::FixedUpdate() {
  if (shield_ > 0) shield_ = std::max(0.0f, shield_ - Time::fixedDeltaTime());
}

void HitShield::Update() {
  // Blinks five times a second while shielded.
  if (GameObject* part = _blink.get()) {
    // Tenths of a second left, truncated: 1.25 s gives 12, even, so shown; 1.15 s gives 11, so
    // hidden.
    const bool shown = shield_ <= 0 || static_cast<int>(shield_ * 10) % 2 == 0;
    if (part->activeSelf() != shown) part->SetActive(shown);
  }
}

void HitShield::OnDisable() {
  // Being disabled in a hidden phase of the blink would otherwise leave the part switched off.
  if (GameObject* part = _blink.get()) part->SetActive(true);
}

// ---- EnemyHit --------------------------------------------------------------------

void EnemyHit::Awake() { FxManager::Warm(_hitFx); }

void EnemyHit::FixedUpdate() {
  GameObject* ship = ShipInPlay();
  if (!ship) return;
  const Vector2 at = Flat(transform().position());
  if (Vector2::Distance(at, Flat(ship->transform().position())) >= _hitRadius) return;
  auto* shield = ship->GetComponent<HitShield>();
  if (!shield) {
    if (!warned_)
      Debug::LogWarning("EnemyHit on '" + gameObject().name + "': the ship has no HitShield; it cannot be hurt");
    warned_ = true;
    return;
  }
  // A refused hit changes nothing here: a shot that is destroyed on hit flies on through a
  // shielded ship, and a drone does not retreat.
  if (!shield->TakeHit(at)) return;
  ++hits_;
  PlayerTank* health = FindPlayerTank(ship, UnitType::Health);
  Debug::Log("'" + gameObject().name + "' hit the ship; hearts left: " + std::to_string(health ? health->Quantity : 0));
  FxManager::RunFx(_hitFx, transform().position());
  if (_destroyOnHit) Destroy(&gameObject());
}

// ---- ChaserDrone -----------------------------------------------------------------

void ChaserDrone::Start() {
  // FixedUpdate calls this itself if it runs first; a second run would take the post from wherever
  // the drone had moved to.
  if (started_) return;
  started_ = true;
  post_ = Flat(transform().position());
  _giveUpRadius = std::max(_giveUpRadius, _chaseRadius);
  if (GameObject* ring = _reach.get()) {
    ring->transform().SetParent(nullptr, true);
    ring->transform().SetLocalScale(Vector3(_chaseRadius, _chaseRadius, 1));
  }
}

void ChaserDrone::FixedUpdate() {
  if (!started_) Start();
  const float dt = Time::fixedDeltaTime();
  const Vector2 at = Flat(transform().position());
  // A count that differs from the one last seen means a new hit, whichever of the two components
  // steps first.
  if (auto* hit = GetComponent<EnemyHit>(); hit && hit->hits() != seenHits_) {
    seenHits_ = hit->hits();
    retreat_ = _retreatTime;
    state_ = DroneState::Returning;
  }
  if (retreat_ > 0) retreat_ = std::max(0.0f, retreat_ - dt);

  GameObject* ship = ShipInPlay();
  // Infinity for a missing ship fails the chase test and, with a finite give-up radius, ends a
  // running chase, so the ship pointer is valid below while chasing.
  const float shipFromPost = ship ? Vector2::Distance(Flat(ship->transform().position()), post_) : INFINITY;
  // Both distances are taken from the post, not the drone. With radii 4 and 6, a ship at 5 keeps a
  // chase going but does not start one.
  if (state_ == DroneState::Chasing && shipFromPost > _giveUpRadius) state_ = DroneState::Returning;
  if (state_ != DroneState::Chasing && retreat_ <= 0 && shipFromPost <= _chaseRadius) state_ = DroneState::Chasing;

  Vector2 target = post_;
  if (state_ == DroneState::Chasing) target = Flat(ship->transform().position());
  if (state_ == DroneState::Guarding) {
    velocity_ = MoveTowards(velocity_, Vector2(), _acceleration * dt);
  } else {
    Vector2 toward = target - at;
    const float distance = std::sqrt(toward.sqrMagnitude());
    // Slows down into its post so that it settles there instead of circling.
    const float brake = std::sqrt(2 * std::max(_acceleration, 0.01f) * distance);
    // The brake is the speed from which _acceleration can just stop within the distance left: at 4
    // units/s² and 0.5 units it is 2, so a drone of speed 2 starts slowing there.
    const float speed = state_ == DroneState::Returning ? std::min(_speed, brake) : _speed;
    const Vector2 wanted = distance > 1e-4f ? toward * (speed / distance) : Vector2();
    velocity_ = MoveTowards(velocity_, wanted, _acceleration * dt);
    // Close enough counts as arrived: the drone snaps to the post and skips the move below, so no
    // leftover velocity carries it off.
    if (state_ == DroneState::Returning && distance < 0.05f) {
      state_ = DroneState::Guarding;
      velocity_ = Vector2();
      transform().SetPosition(Vector3(post_.x, post_.y, transform().position().z));
      return;
    }
  }
  const Vector2 next = at + velocity_ * dt;
  transform().SetPosition(Vector3(next.x, next.y, transform().position().z));
}

// ---- Turret ----------------------------------------------------------------------

void Turret::Start() {
  if (GameObject* ring = _rangeRing.get()) ring->transform().SetLocalScale(Vector3(_range, _range, 1));
}

void Turret::FixedUpdate() {
  GameObject* ship = ShipInPlay();
  const Vector2 at = Flat(transform().position());
  if (!ship || LevelWon()) {
    charge_ = 0;
    return;
  }
  const Vector2 target = Flat(ship->transform().position());
  const Vector2 aim = target - at;
  const float distance = std::sqrt(aim.sqrMagnitude());
  // Leaving range discards a partial charge. The lower bound keeps the division below away from
  // zero.
  if (distance > _range || distance < 1e-4f) {
    charge_ = 0;
    return;
  }
  const Vector2 dir = aim * (1 / distance);
  if (GameObject* barrel = _barrel.get()) barrel->transform().SetRotation(std::atan2(dir.y, dir.x) * 57.29578f);
  charge_ += Time::fixedDeltaTime();
  if (charge_ < _period) return;
  // Starts again from zero instead of keeping the excess, so the interval is _period rounded up to
  // whole physics steps.
  charge_ = 0;
  ++shots_;
  if (!_projectile) return;
  const Vector2 muzzle = at + dir * 0.6f;
  GameObject* shot = Instantiate(_projectile, Vector3(muzzle.x, muzzle.y, 0), 0);
  if (!shot) return;
  if (auto* p = shot->GetComponent<Projectile>()) p->velocity = dir * _shotSpeed;
}

// ---- Projectile ------------------------------------------------------------------

void Projectile::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();
  age_ += dt;
  // Checked before moving, so a lifetime of 0 removes the shot in its first step, without flight.
  if (age_ >= _lifetime) {
    Destroy(&gameObject());
    return;
  }
  const Vector3 p = transform().position();
  transform().SetPosition(Vector3(p.x + velocity.x * dt, p.y + velocity.y * dt, p.z));
}

}  // namespace wf
