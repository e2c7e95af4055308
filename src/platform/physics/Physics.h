// 2D rigid-body physics on Box2D, behind a thin layer of components.
//
// Units: world units, seconds, degrees for angles (Box2D's radians stay inside).
// The world steps once per fixed step (0.02 s of game time by default). Forces
// added with AddForce act over the next step only, as Box2D clears them after
// every step: apply a steady force every step. Box2D caps a body's travel at 2
// units per step (100 units/s at 50 Hz), and sensors get no continuous
// collision: a trigger thinner than a fast body's travel in one step can be
// passed without contact.
//
// Trigger contacts are buffered during the step and reported after it, to the
// components of both objects, with the other's collider. Everything may be
// changed from a trigger callback (destroy, deactivate, disable a collider).
// Deactivating an object takes its body out of the simulation.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"

struct b2Body;
struct b2Fixture;

namespace wf {

class Rigidbody2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class RigidbodyInterpolation2D { None, Interpolate };
enum class ForceMode2D { Force, Impulse };

/// The Box2D world of one runtime.
class PhysicsWorld {
public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One step of `dt` seconds: script moves are pushed to bodies, the world
  /// steps, bodies are written back to transforms, trigger contacts are reported.
  void Step(float dt);
  /// World gravity in units/s²; a scene file may set it. Default (0, -9.81).
  void SetGravity(std::optional<Vector2> g);
  Vector2 gravity() const;
  int bodyCount() const;
  /// Velocity and position iterations per step (Box2D's defaults: 8 and 3).
  int velocityIterations = 8;
  int positionIterations = 3;

  struct Impl;
  Impl& impl() { return *impl_; }

private:
  std::unique_ptr<Impl> impl_;
};

/// A rigid body. Colliders on the same object or its children attach to it.
class Rigidbody2D : public Component {
public:
  // Editor-set fields.
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float mass = 1.0f;
  float drag = 0.0f;          // linear damping, 1/s
  float angularDrag = 0.05f;  // angular damping, 1/s
  float gravityScale = 1.0f;
  bool freezeRotation = false;
  RigidbodyInterpolation2D interpolation = RigidbodyInterpolation2D::None;
  /// Velocity the body starts with, units/s.
  Vector2 startVelocity;

  template <class T> static void Fields(T& f);

  Vector2 position() const;
  /// Rotation in degrees.
  float rotation() const;
  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  /// Degrees per second.
  float angularVelocity() const;
  void SetAngularVelocity(float degPerSec);
  /// A force (units·mass/s²) over the next step, or an impulse at once.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque);
  /// Moves the body to the point / turns it to the angle (degrees) for the next step.
  void MovePosition(Vector2 p);
  void MoveRotation(float degrees);
  void SetBodyType(RigidbodyType2D t);
  void SetMass(float m);
  void SetDrag(float d);
  void SetGravityScale(float g);
  bool IsAwake() const;
  /// Position to draw at: between the last two steps when interpolating.
  Vector2 DrawPosition(float alpha) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  b2Body* body() const { return body_; }
  /// Creates the Box2D body now if it does not exist yet (colliders need it).
  b2Body* EnsureBody();
  void RefreshMass();

private:
  friend class PhysicsWorld;
  friend class Collider2D;
  // Logs, once per body, a value that cannot go to the physics world.
  void ReportBadValue(const std::string& what);
  b2Body* body_ = nullptr;
  bool reportedBadValue_ = false;
  Vector2 prevPosition_;
  float prevRotation_ = 0;
  uint32_t syncedVersion_ = 0;
  std::optional<Vector2> movePosition_;
  std::optional<float> moveRotation_;
};

/// Base of the collider shapes. A collider without a rigid body on its object or
/// an ancestor gets a static body of its own.
class Collider2D : public Component {
public:
  bool isTrigger = false;
  Vector2 offset;
  float density = 1.0f;
  float friction = 0.4f;
  float bounciness = 0.0f;

  template <class T> static void Fields(T& f);

  /// The rigid body this collider is attached to, or null for a static one.
  Rigidbody2D* attachedRigidbody() const { return attached_.get(); }
  /// Whether the point (world) lies inside the shape.
  bool OverlapPoint(Vector2 worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Rebuilds the shape after its size fields changed.
  void Rebuild();

protected:
  /// Adds this collider's fixture(s) to `body`, in the body's local frame.
  virtual void AddShape(b2Body* body, Vector2 localOffset, float localRotDeg, Vector3 scale) = 0;
  /// False (with the error logged) when a shape of this centre and extent, or
  /// the collider's material, is out of what the physics world takes.
  bool SaneShape(Vector2 center, float extent) const;
  std::string TypeNameOr(const std::string& fallback) const;

  std::vector<b2Fixture*> fixtures_;

private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  void CreateFixtures();
  void DestroyFixtures();
  Ref<Rigidbody2D> attached_;
  b2Body* ownBody_ = nullptr;   // static body when no rigid body is attached
  uint32_t syncedVersion_ = 0;  // the transform's version when ownBody_ was last placed
};

class CircleCollider2D : public Collider2D {
public:
  float radius = 0.5f;
  template <class T> static void Fields(T& f);

protected:
  void AddShape(b2Body* body, Vector2 localOffset, float localRotDeg, Vector3 scale) override;
};

class BoxCollider2D : public Collider2D {
public:
  Vector2 size{1, 1};
  template <class T> static void Fields(T& f);

protected:
  void AddShape(b2Body* body, Vector2 localOffset, float localRotDeg, Vector3 scale) override;
};

/// A convex polygon of up to 8 points (Box2D's limit), in local coordinates.
class PolygonCollider2D : public Collider2D {
public:
  std::vector<Vector2> points;
  template <class T> static void Fields(T& f);

protected:
  void AddShape(b2Body* body, Vector2 localOffset, float localRotDeg, Vector3 scale) override;
};

template <class T> void Rigidbody2D::Fields(T& f) {
  f.Add("bodyType", &Rigidbody2D::bodyType);
  f.Add("mass", &Rigidbody2D::mass).Range(0, 1e6);
  f.Add("drag", &Rigidbody2D::drag).Range(0, 1e4);
  f.Add("angularDrag", &Rigidbody2D::angularDrag).Range(0, 1e4);
  f.Add("gravityScale", &Rigidbody2D::gravityScale).Range(-1e3, 1e3);
  f.Add("freezeRotation", &Rigidbody2D::freezeRotation);
  f.Add("interpolation", &Rigidbody2D::interpolation);
  f.Add("velocity", &Rigidbody2D::startVelocity).Range(-1e5, 1e5);
}
template <class T> void Collider2D::Fields(T& f) {
  f.Add("isTrigger", &Collider2D::isTrigger);
  f.Add("offset", &Collider2D::offset).Range(-1e5, 1e5);
  f.Add("density", &Collider2D::density).Range(0, 1e6);
  f.Add("friction", &Collider2D::friction).Range(0, 1e4);
  f.Add("bounciness", &Collider2D::bounciness).Range(0, 10);
}
template <class T> void CircleCollider2D::Fields(T& f) {
  Collider2D::Fields(f);
  f.Add("radius", &CircleCollider2D::radius).Range(0, 1e5);
}
template <class T> void BoxCollider2D::Fields(T& f) {
  Collider2D::Fields(f);
  f.Add("size", &BoxCollider2D::size).Range(-1e5, 1e5);
}
template <class T> void PolygonCollider2D::Fields(T& f) {
  Collider2D::Fields(f);
  f.Add("points", &PolygonCollider2D::points).MaxCount(8);
}

}  // namespace wf
