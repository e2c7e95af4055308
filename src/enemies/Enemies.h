// Enemies: things in a level that move and hurt the ship.
//
// Every enemy touches the ship through an EnemyHit: when the ship's centre
// comes within its hit radius, the ship's HitShield takes one heart from the
// ship's health tank (whose own effect and haptic play, and whose emptying
// ends the attempt), knocks the ship away and keeps it safe for a moment, so
// that an enemy that stays in touch cannot drain the hearts one frame after
// another. Nothing hurts a ship that has reached the exit (the level is won
// and the ship is gone) or that has no hearts left.
//
// Touch is measured centre to centre every physics step rather than through
// trigger contacts, so a moving enemy also hits a ship at rest.
#pragma once
#include <array>

#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/scene/SceneLoader.h"

namespace wf {

/// On the ship: the rules of a hit taken from an enemy.
class HitShield : public Component {
public:
  /// Seconds of game time after a hit during which nothing hurts the ship.
  float _invulnerability = 1.5f;
  /// Speed (units/s) at which a hit throws the ship away from the enemy.
  float _knockback = 3.0f;
  /// The part of the ship that blinks while it is shielded; may be unset.
  Ref<GameObject> _blink;

  template <class F> static void Fields(F& f) {
    f.Add("_invulnerability", &HitShield::_invulnerability);
    f.Add("_knockback", &HitShield::_knockback);
    f.Add("_blink", &HitShield::_blink);
  }

  /// A hit from an enemy at `from` (world units): takes one heart and shields
  /// the ship; true when it did. Refused while shielded, once the ship is gone
  /// or the level won, and when no hearts are left.
  bool TakeHit(Vector2 from);
  /// Whether a hit now would be refused for the shield's sake.
  bool IsShielded() const { return shield_ > 0; }

  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;

private:
  float shield_ = 0;  // seconds of shield left
};

/// On an enemy: hurts the ship when the ship's centre comes within `_hitRadius`.
class EnemyHit : public Component {
public:
  /// Distance between the enemy's and the ship's centres at which they touch.
  float _hitRadius = 0.7f;
  /// Played at the enemy when a hit lands; may be empty.
  PrefabRef _hitFx;
  /// The enemy is used up by its hit (a projectile).
  bool _destroyOnHit = false;

  template <class F> static void Fields(F& f) {
    f.Add("_hitRadius", &EnemyHit::_hitRadius);
    f.Add("_hitFx", &EnemyHit::_hitFx);
    f.Add("_destroyOnHit", &EnemyHit::_destroyOnHit);
  }

  /// Hits that took a heart so far.
  int hits() const { return hits_; }

  /// Readies the effect template (FxManager::Warm).
  void Awake() override;
  void FixedUpdate() override;

private:
  int hits_ = 0;
  bool warned_ = false;
};

enum class DroneState { Guarding = 0, Chasing = 1, Returning = 2 };

template <> struct EnumNames<DroneState> { static constexpr std::array names{"Guarding", "Chasing", "Returning"}; };

/// A drone that guards its post: it chases the ship once the ship comes within
/// `_chaseRadius` of the post, gives up and flies back when the ship is
/// farther than `_giveUpRadius` from it, and after landing a hit backs off to
/// its post for `_retreatTime` before it can chase again.
class ChaserDrone : public Component {
public:
  float _chaseRadius = 4.0f;
  /// At least `_chaseRadius` (a smaller value is raised to it).
  float _giveUpRadius = 6.0f;
  /// Top speed, units/s; keep it below the ship's (3 units/s per unit of pull).
  float _speed = 2.0f;
  /// How fast it gets up to speed or turns, units/s².
  float _acceleration = 4.0f;
  float _retreatTime = 2.0f;
  /// A ring drawn for a radius of 1 that shows the chase radius round the
  /// post: it stays at the post, scaled to `_chaseRadius`; may be unset.
  Ref<GameObject> _reach;

  template <class F> static void Fields(F& f) {
    f.Add("_chaseRadius", &ChaserDrone::_chaseRadius);
    f.Add("_giveUpRadius", &ChaserDrone::_giveUpRadius);
    f.Add("_speed", &ChaserDrone::_speed);
    f.Add("_acceleration", &ChaserDrone::_acceleration);
    f.Add("_retreatTime", &ChaserDrone::_retreatTime);
    f.Add("_reach", &ChaserDrone::_reach);
  }

  DroneState state() const { return state_; }
  Vector2 post() const { return post_; }
  Vector2 velocity() const { return velocity_; }

  void Start() override;
  void FixedUpdate() override;

private:
  DroneState state_ = DroneState::Guarding;
  Vector2 post_;
  Vector2 velocity_;
  float retreat_ = 0;
  int seenHits_ = 0;
  bool started_ = false;
};

/// A turret: while the ship is within `_range` it fires a slow shot at where
/// the ship is, every `_period` seconds; the first shot comes `_period` after
/// the ship came into range, so the player sees it turn first.
class Turret : public Component {
public:
  /// The shot's template (a Projectile with an EnemyHit).
  PrefabRef _projectile;
  float _range = 6.0f;
  float _period = 2.5f;
  /// Units/s; slow enough to dodge.
  float _shotSpeed = 2.0f;
  /// The part that turns toward the ship (drawn pointing along +x); may be unset.
  Ref<GameObject> _barrel;
  /// A ring drawn for a radius of 1, scaled to `_range` at the start; may be unset.
  Ref<GameObject> _rangeRing;

  template <class F> static void Fields(F& f) {
    f.Add("_projectile", &Turret::_projectile);
    f.Add("_range", &Turret::_range);
    f.Add("_period", &Turret::_period).Range(0.05, 1e6);
    f.Add("_shotSpeed", &Turret::_shotSpeed);
    f.Add("_barrel", &Turret::_barrel);
    f.Add("_rangeRing", &Turret::_rangeRing);
  }

  /// Shots fired so far.
  int shots() const { return shots_; }

  void Start() override;
  void FixedUpdate() override;

private:
  float charge_ = 0;  // seconds in range since the last shot
  int shots_ = 0;
};

/// A shot: flies straight at its velocity and is gone after `_lifetime` seconds.
class Projectile : public Component {
public:
  float _lifetime = 5.0f;
  /// Units/s; the turret sets it when it fires.
  Vector2 velocity;

  template <class F> static void Fields(F& f) {
    f.Add("_lifetime", &Projectile::_lifetime).Range(0, 1e4);
    f.Add("velocity", &Projectile::velocity);
  }

  void FixedUpdate() override;

private:
  float age_ = 0;
};

}  // namespace wf
