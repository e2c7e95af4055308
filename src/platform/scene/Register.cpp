// The engine's component types, as scene files name them.
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/Fields.h"

namespace wf {

template <> struct EnumNames<RigidbodyType2D> { static constexpr std::array names{"Dynamic", "Kinematic", "Static"}; };
template <> struct EnumNames<RigidbodyInterpolation2D> { static constexpr std::array names{"None", "Interpolate"}; };

// Each engine module registers its own types in its Register.cpp.
void RegisterRenderTypes();
void RegisterUiTypes();
void RegisterTweenTypes();
void RegisterAnimTypes();
void RegisterPathTypes();
void RegisterRigTypes();
void RegisterHapticsTypes();

void RegisterPlatformTypes() {
  auto& r = ComponentRegistry::Global();
  // Everything registered from here is one of the engine's own components.
  ComponentRegistry::EngineScope engine(r);
  r.Register<Rigidbody2D>("Rigidbody2D");
  r.Register<CircleCollider2D>("CircleCollider2D");
  r.Register<BoxCollider2D>("BoxCollider2D");
  r.Register<PolygonCollider2D>("PolygonCollider2D");
  r.Register<Camera>("Camera");
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterTweenTypes();
  RegisterAnimTypes();
  RegisterPathTypes();
  RegisterRigTypes();
  RegisterHapticsTypes();
}

}  // namespace wf
