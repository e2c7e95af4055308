/*
 * Wraps a Box2D world so that components can take part in it: rigid bodies own Box2D bodies, and
 * colliders hang fixtures on the nearest rigid body or on a static body of their own. Each step
 * pushes changed transforms into Box2D, advances it, writes the poses back and then hands out the
 * buffered trigger events. Box2D's user-data pointers lead from a fixture back to its collider, so
 * the lists and pointers on both sides must be cleared before or together with the Box2D objects.
 * Values are range-checked on the way in, since Box2D asserts on bad ones.
 */
#include "platform/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace wf {

namespace {
b2Vec2 B2(Vector2 v) { return {v.x, v.y}; }
Vector2 V2(const b2Vec2& v) { return {v.x, v.y}; }
// Turns counterclockwise: (1, 0) by 90 degrees gives (0, 1).
Vector2 Rotate(Vector2 v, float degrees) {
  float r = degrees * kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
b2BodyType B2Type(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
  }
  // Reached only by a value outside the enum, which is treated as dynamic.
  return b2_dynamicBody;
}
// Reads back the pointer that MakeFixture stored; the cast relies on it having been stored as a
// Collider2D*, not as a pointer to a derived type.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Box2D asserts (in release builds too) on positions, angles and velocities
// that are not finite; far-off values overflow its sums. Values are checked
// here before they reach it.
constexpr float kMaxCoordinate = 1e6f;
constexpr float kMaxSpeed = 1e5f;
constexpr float kMaxForce = 1e9f;
// The finite test rejects NaN and infinity; the limit itself is still accepted.
bool Sane(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }
bool Sane(Vector2 v, float limit) { return Sane(v.x, limit) && Sane(v.y, limit); }
// The physics is flat, so z is not checked.
bool SanePose(Vector3 p, float degrees) {
  return Sane(p.x, kMaxCoordinate) && Sane(p.y, kMaxCoordinate) && Sane(degrees, 1e7f);
}

// Box2D welds points closer than half a linear slop, wraps the rest in their
// convex hull and asserts when fewer than three points remain or the hull has
// no area. The same steps here tell whether it would accept the points.
bool UsablePolygon(const std::vector<b2Vec2>& in) {
  std::vector<b2Vec2> ps;
  for (const b2Vec2& v : in) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    bool unique = true;
    // Compares with the points kept so far, so the first of a cluster stays and later ones are
    // dropped. Squared distances avoid a square root.
    for (const b2Vec2& p : ps)
      if (b2DistanceSquared(v, p) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop)) unique = false;
    if (unique) ps.push_back(v);
  }
  if (ps.size() < 3) return false;
  // The rightmost point, the lowest one on a tie, is certain to be a hull corner, so the wrap can
  // start there and knows it is done when it comes back.
  size_t first = 0;
  for (size_t i = 1; i < ps.size(); ++i)
    if (ps[i].x > ps[first].x || (ps[i].x == ps[first].x && ps[i].y < ps[first].y)) first = i;
  std::vector<b2Vec2> hull;
  size_t at = first;
  // Gift wrapping: each round picks the next corner counterclockwise. For the square (0,0), (1,0),
  // (1,1), (0,1) it starts at (1,0) and goes on to (1,1), (0,1) and (0,0). The guard ends the loop
  // if rounding keeps it from returning to the start.
  for (size_t guard = 0; guard <= ps.size(); ++guard) {
    hull.push_back(ps[at]);
    size_t next = 0;
    for (size_t j = 1; j < ps.size(); ++j) {
      // The candidate must differ from the current corner, or r would be zero and every cross
      // product with it too.
      if (next == at) {
        next = j;
        continue;
      }
      b2Vec2 r = ps[next] - ps[at], v = ps[j] - ps[at];
      float c = b2Cross(r, v);
      // A negative cross product means that j lies clockwise of the candidate, so it is further
      // out. On a straight line the farther point wins, which drops points in the middle of an
      // edge.
      if (c < 0 || (c == 0 && v.LengthSquared() > r.LengthSquared())) next = j;
    }
    at = next;
    if (next == first) break;
  }
  if (hull.size() < 3 || hull.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  float area = 0;
  // Sums a fan of triangles around hull[0]; the unit square gives 0.5 + 0.5 = 1.
  for (size_t i = 1; i + 1 < hull.size(); ++i) area += 0.5f * b2Cross(hull[i] - hull[0], hull[i + 1] - hull[0]);
  return area > 1e-5f;
}
}  // namespace

// The weak pointers tell whether both colliders still exist when the event is reported. The raw
// pointers may be followed only after that check.
struct TriggerEvent {
  std::weak_ptr<Component> a, b;
  Collider2D* ca;
  Collider2D* cb;
  bool begin;
};

// Holds the Box2D world and the lists that Step walks. The lists do not own their entries:
// components add themselves on creating a body and must remove themselves before they go.
struct PhysicsWorld::Impl : b2ContactListener {
  Impl() : world(b2Vec2(0, -9.81f)) {
    world.SetContactListener(this);
    events.reserve(256);
    bodies.reserve(256);
    staticColliders.reserve(256);
  }

  void BeginContact(b2Contact* contact) override { Buffer(contact, true); }
  void EndContact(b2Contact* contact) override { Buffer(contact, false); }

  // Only records the event, because Box2D locks its world while stepping and a callback could not
  // create or destroy bodies there. Ends also arrive outside a step, when a touching fixture is
  // destroyed or its body disabled; they wait for the next Dispatch.
  void Buffer(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // Two solid shapes make no trigger event; one sensor is enough.
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    events.push_back({a->weak_from_this(), b->weak_from_this(), a, b, begin});
  }

  // Tells the components of `self`'s object (and of its rigid body's object, when
  // that is another one) about contact with `other`.
  void Notify(Collider2D& self, Collider2D& other, bool begin) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    // With the body on the collider's own object the second target stays null, so no component is
    // told twice.
    if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0])
      targets[1] = &rb->gameObject();
    for (GameObject* go : targets) {
      if (!go) continue;
      // Index loop: a callback may add components.
      for (size_t i = 0; i < go->components().size(); ++i) {
        // Checked before each call, since the previous callback may have destroyed either
        // collider.
        if (other.destroyed() || self.destroyed()) return;
        Component* c = go->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (begin) c->OnTriggerEnter2D(other);
        else c->OnTriggerExit2D(other);
      }
    }
  }

  void Dispatch() {
    // Index loop: callbacks can end contacts (deactivate, destroy a collider),
    // which appends exit events that are reported in this same pass. A contact
    // that began is reported to both parties even when the first one's callback
    // deactivates its object.
    for (size_t i = 0; i < events.size(); ++i) {
      // A copy, because a callback may append to the vector and move its storage.
      TriggerEvent e = events[i];
      if (e.a.expired() || e.b.expired()) continue;
      // A start is dropped if either side was switched off before its turn. An exit is still
      // reported, as being switched off is a usual cause of it.
      if (e.begin && (!e.ca->isActiveAndEnabled() || !e.cb->isActiveAndEnabled())) continue;
      Notify(*e.ca, *e.cb, e.begin);
      // The first party's callbacks may have released either collider, so the pointers are checked
      // again before the second report.
      if (e.a.expired() || e.b.expired()) continue;
      Notify(*e.cb, *e.ca, e.begin);
    }
    events.clear();
  }

  b2World world;
  std::vector<TriggerEvent> events;
  std::vector<Rigidbody2D*> bodies;          // rigid bodies with a Box2D body
  std::vector<Collider2D*> staticColliders;  // colliders with a static body of their own
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// An empty value restores the default gravity.
void PhysicsWorld::SetGravity(std::optional<Vector2> g) { impl_->world.SetGravity(B2(g.value_or(Vector2(0, -9.81f)))); }
Vector2 PhysicsWorld::gravity() const { return V2(impl_->world.GetGravity()); }
int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }

// The order matters: poses go in, the world advances, results come out, and callbacks run last. By
// then neither body list is being walked, so a callback may create or destroy bodies and
// colliders.
void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  // Script moves since the last step go to the bodies first.
  for (Rigidbody2D* rb : m.bodies) {
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled()) continue;
    Transform& t = rb->transform();
    // A changed version means that the transform was moved since the last sync. Untouched
    // transforms are skipped, so the body's own pose stands.
    if (t.version() != rb->syncedVersion_) {
      Vector3 p = t.position();
      if (SanePose(p, t.rotation())) b->SetTransform(b2Vec2(p.x, p.y), t.rotation() * kDeg2Rad);
      else rb->ReportBadValue("position " + std::to_string(p.x) + ", " + std::to_string(p.y));
      // Recorded for a refused pose too, so the same bad value is not tried again each step.
      rb->syncedVersion_ = t.version();
    }
    // Runs after the transform sync, so an explicit move wins over a changed transform. The part
    // that was not requested keeps the body's present value. Both requests are used up here, even
    // when refused.
    if (rb->movePosition_ || rb->moveRotation_) {
      b2Vec2 p = rb->movePosition_ ? B2(*rb->movePosition_) : b->GetPosition();
      float a = rb->moveRotation_ ? *rb->moveRotation_ * kDeg2Rad : b->GetAngle();
      if (SanePose(Vector3(p.x, p.y, 0), a)) b->SetTransform(p, a);
      else rb->ReportBadValue("move to " + std::to_string(p.x) + ", " + std::to_string(p.y));
      rb->movePosition_.reset();
      rb->moveRotation_.reset();
    }
    // Taken after the moves above, so interpolation covers only what the step itself does and a
    // teleport is not drawn as a slide.
    rb->prevPosition_ = V2(b->GetPosition());
    rb->prevRotation_ = b->GetAngle() * kRad2Deg;
  }
  for (Collider2D* c : m.staticColliders) {
    Transform& t = c->transform();
    // A root object's world place changes only through its own transform.
    if (!t.parent() && t.version() == c->syncedVersion_) continue;
    c->syncedVersion_ = t.version();
    Vector3 p = t.position();
    // A child collider gets here every step, as its parent may have moved without changing the
    // child's version. Comparing poses first spares Box2D a needless SetTransform.
    if (c->ownBody_ &&
        (c->ownBody_->GetPosition().x != p.x || c->ownBody_->GetPosition().y != p.y ||
         c->ownBody_->GetAngle() != t.rotation() * kDeg2Rad) &&
        SanePose(p, t.rotation()))
      c->ownBody_->SetTransform(b2Vec2(p.x, p.y), t.rotation() * kDeg2Rad);
  }

  m.world.Step(dt, velocityIterations, positionIterations);

  for (Rigidbody2D* rb : m.bodies) {
    b2Body* b = rb->body_;
    // Static bodies are not moved by the step, so their transforms need no writing back.
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    rb->transform().SetFromPhysics(V2(b->GetPosition()), b->GetAngle() * kRad2Deg);
  }
  m.Dispatch();
}

// ---- Rigidbody2D ---------------------------------------------------------------

// The physics world of the component's own runtime: with several runtimes
// alive (two hosts in one test), a body must go back to the world it came from.
static PhysicsWorld::Impl* WorldOf(const Component& c) {
  // Falls back to the current world for an object that has none. The result is null without a
  // world or a physics service, and callers must check for that.
  World* w = c.gameObject().world();
  if (!w) w = World::Current();
  PhysicsWorld* physics = w ? w->service<PhysicsWorld>() : nullptr;
  return physics ? &physics->impl() : nullptr;
}

void Rigidbody2D::ReportBadValue(const std::string& what) {
  // One flag serves all kinds of bad value: after a refused velocity, a later bad force is refused
  // without a message.
  if (reportedBadValue_) return;
  reportedBadValue_ = true;
  Debug::LogError("Rigidbody2D on '" + name() + "': " + what +
                  " is out of the physics range; the body keeps its last pose");
}

// May be called repeatedly and from Awake, OnEnable or a collider's CreateFixtures, whichever
// comes first; later calls return the same body. Returns null when there is no physics world.
b2Body* Rigidbody2D::EnsureBody() {
  if (body_) return body_;
  PhysicsWorld::Impl* world = WorldOf(*this);
  if (!world) return nullptr;
  b2BodyDef def;
  def.type = B2Type(bodyType);
  Vector3 p = transform().position();
  if (SanePose(p, transform().rotation())) {
    def.position = b2Vec2(p.x, p.y);
    def.angle = transform().rotation() * kDeg2Rad;
  } else {
    // The body is still created, at the definition's default pose.
    ReportBadValue("position " + std::to_string(p.x) + ", " + std::to_string(p.y));
  }
  // Bad settings are replaced rather than refused here: a negative or non-finite drag becomes 0, a
  // non-finite gravity scale 1.
  def.linearDamping = Sane(drag, 1e6f) ? std::max(drag, 0.0f) : 0.0f;
  def.angularDamping = Sane(angularDrag, 1e6f) ? std::max(angularDrag, 0.0f) : 0.0f;
  def.gravityScale = Sane(gravityScale, 1e6f) ? gravityScale : 1.0f;
  def.fixedRotation = freezeRotation;
  def.linearVelocity = Sane(startVelocity, kMaxSpeed) ? B2(startVelocity) : b2Vec2(0, 0);
  def.enabled = false;  // OnEnable switches it on
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world->world.CreateBody(&def);
  prevPosition_ = V2(def.position);
  prevRotation_ = def.angle * kRad2Deg;
  // The body already has this pose, so the next step need not push it again.
  syncedVersion_ = transform().version();
  world->bodies.push_back(this);
  RefreshMass();
  return body_;
}

// Box2D derives mass from densities, and this replaces it with the `mass` field. It must run after
// each change of fixtures or body type, as Box2D recomputes the mass then. Does nothing for bodies
// that are not dynamic.
void Rigidbody2D::RefreshMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  body_->ResetMassData();  // from the fixtures' densities
  b2MassData md;
  body_->GetMassData(&md);
  // A mass of 0 becomes 1e-4 and a non-finite one 1, so a dynamic body keeps a positive mass.
  float m = std::isfinite(mass) ? std::clamp(mass, 1e-4f, 1e9f) : 1.0f;
  b2MassData out;
  out.center = md.center;
  out.mass = m;
  // Inertia grows in proportion to mass for the same shape: fixtures of mass 4 and inertia 2 with
  // a wanted mass of 2 give 2 * (2 / 4) = 1.
  out.I = md.mass > 0 ? md.I * (m / md.mass) : 0.0f;
  body_->SetMassData(&out);
}

void Rigidbody2D::Awake() { EnsureBody(); }

// Copies the pose again, because Step skips disabled bodies and the transform may have moved
// meanwhile. Resetting prevPosition_ keeps interpolation from sweeping in from the old place.
void Rigidbody2D::OnEnable() {
  if (!EnsureBody()) return;
  Vector3 p = transform().position();
  if (SanePose(p, transform().rotation())) {
    body_->SetTransform(b2Vec2(p.x, p.y), transform().rotation() * kDeg2Rad);
    prevPosition_ = Vector2(p);
  } else {
    ReportBadValue("position " + std::to_string(p.x) + ", " + std::to_string(p.y));
  }
  syncedVersion_ = transform().version();
  body_->SetEnabled(true);
  body_->SetAwake(true);
}

void Rigidbody2D::OnDisable() {
  if (body_) body_->SetEnabled(false);
}

// Colliders must forget their fixtures before DestroyBody frees them, or they would later destroy
// them a second time.
void Rigidbody2D::OnDestroy() {
  if (!body_) return;
  PhysicsWorld::Impl* world = WorldOf(*this);
  if (!world) return;
  auto& m = *world;
  // Fixtures of attached colliders go with the body.
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
    if (Collider2D* c = ColliderOf(f)) c->fixtures_.clear();
  // Leaves the list first, so Step does not meet a component without a body.
  m.bodies.erase(std::remove(m.bodies.begin(), m.bodies.end(), this), m.bodies.end());
  m.world.DestroyBody(body_);
  body_ = nullptr;
}

Vector2 Rigidbody2D::position() const { return body_ ? V2(body_->GetPosition()) : Vector2(transform().position()); }
float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * kRad2Deg : transform().rotation(); }
Vector2 Rigidbody2D::velocity() const { return body_ ? V2(body_->GetLinearVelocity()) : startVelocity; }
// Before the body exists the value goes to startVelocity, which EnsureBody gives to the new body.
void Rigidbody2D::SetVelocity(Vector2 v) {
  if (!Sane(v, kMaxSpeed)) return ReportBadValue("velocity " + std::to_string(v.x) + ", " + std::to_string(v.y));
  if (body_) body_->SetLinearVelocity(B2(v));
  else startVelocity = v;
}
float Rigidbody2D::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRad2Deg : 0.0f; }
void Rigidbody2D::SetAngularVelocity(float d) {
  if (!Sane(d, 1e7f)) return ReportBadValue("angular velocity " + std::to_string(d));
  if (body_) body_->SetAngularVelocity(d * kDeg2Rad);
}
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!body_ || !body_->IsEnabled()) return;
  if (!Sane(force, kMaxForce))
    return ReportBadValue("force " + std::to_string(force.x) + ", " + std::to_string(force.y));
  // With mass 2 and a step of 0.02 s, a force of 10 adds 10 / 2 * 0.02 = 0.1 to the speed, while
  // an impulse of 10 adds 5 at once. The `true` wakes a sleeping body.
  if (mode == ForceMode2D::Force) body_->ApplyForceToCenter(B2(force), true);
  else body_->ApplyLinearImpulseToCenter(B2(force), true);
}
void Rigidbody2D::AddTorque(float torque) {
  if (!Sane(torque, kMaxForce)) return ReportBadValue("torque " + std::to_string(torque));
  if (body_) body_->ApplyTorque(torque, true);
}
// Only stores the request: the next Step checks and applies it as a jump, and a later call before
// then replaces it.
void Rigidbody2D::MovePosition(Vector2 p) { movePosition_ = p; }
void Rigidbody2D::MoveRotation(float degrees) { moveRotation_ = degrees; }
void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
  bodyType = t;
  if (body_) {
    // SetType recomputes the mass from densities, hence the refresh.
    body_->SetType(B2Type(t));
    RefreshMass();
  }
}
// Does not report a bad mass; RefreshMass clamps what it gives to Box2D, while the field keeps the
// value as passed.
void Rigidbody2D::SetMass(float m) {
  mass = m;
  RefreshMass();
}
void Rigidbody2D::SetDrag(float d) {
  if (!Sane(d, 1e6f) || d < 0) return ReportBadValue("drag " + std::to_string(d));
  drag = d;
  if (body_) body_->SetLinearDamping(d);
}
void Rigidbody2D::SetGravityScale(float g) {
  if (!Sane(g, 1e6f)) return ReportBadValue("gravity scale " + std::to_string(g));
  gravityScale = g;
  if (body_) body_->SetGravityScale(g);
}
bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }
Vector2 Rigidbody2D::DrawPosition(float alpha) const {
  Vector2 cur = position();
  if (interpolation == RigidbodyInterpolation2D::None || !body_) return cur;
  // An alpha of 0 gives the pose before the step and 1 the present one; from (0, 0) to (4, 0),
  // 0.25 gives (1, 0).
  return prevPosition_ + (cur - prevPosition_) * alpha;
}

// ---- colliders -----------------------------------------------------------------

void Collider2D::OnEnable() { CreateFixtures(); }
void Collider2D::OnDisable() { DestroyFixtures(); }
void Collider2D::OnDestroy() { DestroyFixtures(); }

// An inactive collider needs nothing, as OnEnable builds from the current fields. Destroying comes
// first because CreateFixtures returns at once while old fixtures exist.
void Collider2D::Rebuild() {
  if (!isActiveAndEnabled()) return;
  DestroyFixtures();
  CreateFixtures();
}

void Collider2D::CreateFixtures() {
  if (!fixtures_.empty() || ownBody_) return;
  PhysicsWorld::Impl* world = WorldOf(*this);
  if (!world) return;
  auto& m = *world;
  // The choice of body is made here and holds until the fixtures are created anew.
  Rigidbody2D* rb = GetComponentInParent<Rigidbody2D>();
  attached_ = rb;
  Vector3 wp = transform().position();
  float wr = transform().rotation();
  Vector3 scale = transform().lossyScale();
  if (!SanePose(wp, wr) || !Sane(scale.x, 1e6f) || !Sane(scale.y, 1e6f)) {
    Debug::LogError(TypeNameOr("Collider") + " on '" + name() +
                    "': position, rotation or scale out of the physics range; no shape");
    return;
  }
  if (rb) {
    b2Body* body = rb->EnsureBody();
    if (!body) return;
    Vector3 local = rb->transform().InverseTransformPoint(wp);
    Vector3 rs = rb->transform().lossyScale();
    // The local point is in the rigid body's scaled space, so its scale is multiplied back in: a
    // local x of 3 under a scale of 2 is 6 units from the body.
    Vector2 at(local.x * rs.x, local.y * rs.y);
    if (!Sane(at, kMaxCoordinate)) {
      Debug::LogError(TypeNameOr("Collider") + " on '" + name() + "': too far from its rigid body; no shape");
      return;
    }
    // The body does not scale; the shape carries the collider's whole scale.
    AddShape(body, at, wr - rb->transform().rotation(), scale);
    // Adding a fixture made Box2D recompute the mass from density.
    rb->RefreshMass();
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = b2Vec2(wp.x, wp.y);
    def.angle = wr * kDeg2Rad;
    ownBody_ = m.world.CreateBody(&def);
    // The body stands at the collider's own pose, so the shape needs no offset or turn. If the
    // shape is refused, the empty body stays listed until DestroyFixtures removes it.
    AddShape(ownBody_, {}, 0, scale);
    m.staticColliders.push_back(this);
  }
}

std::string Collider2D::TypeNameOr(const std::string& fallback) const {
  return TypeName().empty() ? fallback : TypeName();
}

void Collider2D::DestroyFixtures() {
  if (ownBody_) {
    PhysicsWorld::Impl* world = WorldOf(*this);
    if (!world) return;
    auto& m = *world;
    m.staticColliders.erase(std::remove(m.staticColliders.begin(), m.staticColliders.end(), this),
                            m.staticColliders.end());
    m.world.DestroyBody(ownBody_);
    ownBody_ = nullptr;
    // DestroyBody has freed the fixtures, so only the pointers are dropped.
    fixtures_.clear();
    return;
  }
  Rigidbody2D* rb = attached_.get();
  // body_ is null once the rigid body's OnDestroy has run; its fixtures went with it and must not
  // be destroyed here.
  if (rb && rb->body_) {
    for (b2Fixture* f : fixtures_) rb->body_->DestroyFixture(f);
    rb->RefreshMass();
  }
  fixtures_.clear();
}

// Tests against the Box2D body's pose, so a transform moved since the last step does not count
// yet. A collider without fixtures contains no point.
bool Collider2D::OverlapPoint(Vector2 p) const {
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint(B2(p))) return true;
  return false;
}

static b2Fixture* MakeFixture(b2Body* body, const b2Shape& shape, Collider2D& c) {
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.isSensor = c.isTrigger;
  fd.density = c.density;
  fd.friction = c.friction;
  fd.restitution = c.bounciness;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  // Box2D clones the shape, so callers may pass one from their stack.
  return body->CreateFixture(&fd);
}

bool Collider2D::SaneShape(Vector2 center, float extent) const {
  if (Sane(center, kMaxCoordinate) && Sane(extent, kMaxCoordinate) && Sane(density, 1e9f) && Sane(friction, 1e9f) &&
      Sane(bounciness, 1e9f))
    return true;
  Debug::LogError(TypeNameOr("Collider") + " on '" + name() +
                  "': size, offset, density, friction or bounciness out of the physics range; no shape");
  return false;
}

void CircleCollider2D::AddShape(b2Body* body, Vector2 localOffset, float localRotDeg, Vector3 scale) {
  b2CircleShape s;
  // A circle cannot become an ellipse, so the larger axis counts: radius 0.5 under scale (2, -3)
  // gives 1.5. The minimum keeps a zero or negative radius usable.
  float k = std::max(std::fabs(scale.x), std::fabs(scale.y));
  float r = std::max(radius * k, 1e-3f);
  Vector2 center = localOffset + Rotate({offset.x * scale.x, offset.y * scale.y}, localRotDeg);
  if (!SaneShape(center, r)) return;
  s.m_radius = r;
  s.m_p = B2(center);
  fixtures_.push_back(MakeFixture(body, s, *this));
}

void BoxCollider2D::AddShape(b2Body* body, Vector2 localOffset, float localRotDeg, Vector3 scale) {
  b2PolygonShape s;
  // Half extents, with mirroring ignored: a width of 2 under scale -3 gives 3. The minimum keeps a
  // flat box from having no area.
  float hx = std::max(std::fabs(size.x * scale.x) * 0.5f, 1e-3f);
  float hy = std::max(std::fabs(size.y * scale.y) * 0.5f, 1e-3f);
  Vector2 center = localOffset + Rotate({offset.x * scale.x, offset.y * scale.y}, localRotDeg);
  if (!SaneShape(center, std::max(hx, hy)) || !Sane(localRotDeg, 1e7f)) return;
  s.SetAsBox(hx, hy, B2(center), localRotDeg * kDeg2Rad);
  fixtures_.push_back(MakeFixture(body, s, *this));
}

void PolygonCollider2D::AddShape(b2Body* body, Vector2 localOffset, float localRotDeg, Vector3 scale) {
  // Checked before any shape work, as Box2D's polygon has a fixed number of vertices.
  if (points.size() < 3 || points.size() > b2_maxPolygonVertices) {
    Debug::LogWarning("PolygonCollider2D on '" + name() + "': needs 3 to 8 points, has " +
                      std::to_string(points.size()));
    return;
  }
  std::vector<b2Vec2> v;
  // Each point is scaled, turned and then shifted into the body's frame. The checks below use
  // these final points, since scale can flatten a polygon or merge its corners.
  for (Vector2 p : points)
    v.push_back(B2(localOffset + Rotate({(p.x + offset.x) * scale.x, (p.y + offset.y) * scale.y}, localRotDeg)));
  // Box2D asserts on a degenerate polygon, so refuse one here.
  for (const b2Vec2& p : v)
    if (!SaneShape(V2(p), 0)) return;
  if (!UsablePolygon(v)) {
    Debug::LogWarning("PolygonCollider2D on '" + name() + "': points do not enclose an area");
    return;
  }
  b2PolygonShape s;
  // Set builds the convex hull itself, so the order of the points does not matter and a dent is
  // filled in.
  s.Set(v.data(), static_cast<int32>(v.size()));
  fixtures_.push_back(MakeFixture(body, s, *this));
}

}  // namespace wf
