/*
 * Implements the transform hierarchy and those parts of components and scene objects that have to
 * reach the world. Only local position, rotation and scale are stored; world values are worked out
 * on demand by recursing through the parents, so moving a parent needs no update of its children.
 * Setters end in Touch, which marks the change for whoever compares versions. Changes to activity,
 * parent, components or routines are stored first and then passed to the world, if the object has
 * one.
 */
#include "platform/core/Object.h"

#include <algorithm>
#include <cassert>

#include "platform/core/World.h"

namespace wf {

namespace {
// Counter-clockwise for positive degrees: (1, 0) turned by 90 gives (0, 1), within float rounding.
Vector2 Rotate(Vector2 v, float degrees) {
  float r = degrees * kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// ---- Transform ---------------------------------------------------------------

void Transform::Touch() {
  ++version_;
  if (layoutWatched_) ++layoutChanges_;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  Touch();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Touch();
}

// Scale, then rotation, then offset, at each level up to the root. With scale 2, rotation 90 and
// position (5, 0), the local point (1, 0) becomes (2, 0), (0, 2) and finally (5, 2).
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 s = Vector3::Scale(local, localScale_);
  Vector2 r = Rotate(Vector2(s), localRotation_);
  Vector3 inParent(r.x + localPosition_.x, r.y + localPosition_.y, s.z + localPosition_.z);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, so the outermost ancestor is undone first. An axis with zero
// scale cannot be inverted and yields 0 rather than infinity or NaN.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vector3 d = inParent - localPosition_;
  Vector2 r = Rotate(Vector2(d), -localRotation_);
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

// Applies rotation only: position and scale have no effect, so the length is kept.
Vector3 Transform::TransformDirection(Vector3 local) const {
  Vector2 r = Rotate(Vector2(local), rotation());
  return {r.x, r.y, local.z};
}
Vector3 Transform::InverseTransformDirection(Vector3 world) const {
  Vector2 r = Rotate(Vector2(world), -rotation());
  return {r.x, r.y, world.z};
}

Vector3 Transform::WorldPositionThroughParents() const { return parent_->TransformPoint(localPosition_); }
void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}
float Transform::rotation() const { return parent_ ? parent_->rotation() + localRotation_ : localRotation_; }
void Transform::SetRotation(float degrees) {
  localRotation_ = parent_ ? degrees - parent_->rotation() : degrees;
  Touch();
}
// Multiplies scales axis by axis and ignores rotation, so under a rotated parent with unequal axes
// it only approximates the true world scale.
Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}
Vector2 Transform::up() const { return Rotate({0, 1}, rotation()); }
Vector2 Transform::right() const { return Rotate({1, 0}, rotation()); }
void Transform::SetUp(Vector2 d) {
  if (d.sqrMagnitude() == 0) return;
  // Up at angle a is (-sin a, cos a), hence the swapped arguments: direction (1, 0) gives
  // atan2(-1, 0), which is -90 degrees.
  SetRotation(std::atan2(-d.x, d.y) * kRad2Deg);
}

// Writes the fields directly instead of through the setters, which would bump the version. The
// world z is carried over because physics supplies only x and y.
void Transform::SetFromPhysics(Vector2 worldPos, float worldRot) {
  Vector3 p(worldPos.x, worldPos.y, position().z);
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = parent_ ? worldRot - parent_->rotation() : worldRot;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The world pose must be read before relinking, since it is derived through the old parent.
  Vector3 wp = position();
  float wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  NoteLayoutChange();
  if (worldPositionStays) {
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    // A world scale of 2 under a parent scale of 4 becomes 0.5 locally.
    localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    SetPosition(wp);
    SetRotation(wr);
  }
  Touch();
  if (owner_->world_) owner_->world_->OnParentChanged(*owner_);
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  sib.push_back(this);
}

// Backtracks among children of the same name: if the first "Panel" has no "Title", the next
// "Panel" is tried. Inactive children are found too.
Transform* Transform::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->owner_->name != head) continue;
    if (slash == std::string::npos) return c;
    if (Transform* t = c->Find(path.substr(slash + 1))) return t;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  // A root reports 0, just as a first child does.
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// ---- Component ---------------------------------------------------------------

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(const std::string& t) const { return owner_->tag == t; }
bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy_ && !destroyed_; }

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (owner_ && owner_->world_) owner_->world_->OnComponentEnabledChanged(*this);
}

void Component::StartCoroutine(Routine r) {
  World* rt = owner_ ? owner_->world_ : nullptr;
  // Where asserts are compiled out, the check below drops the routine instead.
  assert(rt && "a routine needs a live object");
  if (rt) rt->StartRoutine(*this, std::move(r));
}
void Component::StopAllCoroutines() {
  if (owner_ && owner_->world_) owner_->world_->StopRoutines(this);
}

// ---- GameObject --------------------------------------------------------------

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() {
  // Children are owned by the runtime, not by the parent; unlink them.
  for (Transform* c : transform_.children_) c->parent_ = nullptr;
  if (transform_.parent_) {
    auto& sib = transform_.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &transform_), sib.end());
  }
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  // The owner is set before the world is told, so hooks that run from there can already use the
  // object.
  c->owner_ = this;
  components_.push_back(c);
  if (world_) world_->OnComponentAttached(*c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (world_) world_->OnActiveChanged(*this);
  else {
    // Without a world the flag is worked out here, for this object alone: activating it under an
    // inactive parent leaves it inactive in the hierarchy.
    bool parentActive = !transform_.parent_ || transform_.parent_->owner_->activeInHierarchy_;
    activeInHierarchy_ = parentActive && activeSelf_;
  }
}

}  // namespace wf
