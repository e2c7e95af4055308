// Scene-file names of the physics module's component types.
#include "platform/physics/Physics.h"
#include "platform/scene/Fields.h"

namespace wf {

template <> struct EnumNames<RigidbodyType2D> { static constexpr std::array names{"Dynamic", "Kinematic", "Static"}; };
template <> struct EnumNames<RigidbodyInterpolation2D> { static constexpr std::array names{"None", "Interpolate"}; };

// The physics module's types: their scene-file forms need the field codecs,
// which sit above physics.
void RegisterPhysicsTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<Rigidbody2D>("Rigidbody2D");
  r.Register<CircleCollider2D>("CircleCollider2D");
  r.Register<BoxCollider2D>("BoxCollider2D");
  r.Register<PolygonCollider2D>("PolygonCollider2D");
}

}  // namespace wf
