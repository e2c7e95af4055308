// Scene-file names of the drawing module's component types.
#include "platform/render/Camera.h"
#include "platform/render/Oscillator.h"
#include "platform/render/Particles.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextLabel.h"
#include "platform/render/Trail.h"
#include "platform/scene/Fields.h"

namespace wf {

// Ties each component class to the name scene files use for it. The strings are separate from the
// C++ names: changing one would leave existing scenes asking for a type no longer registered here.
void RegisterRenderTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<Camera>("Camera");
  r.Register<SpriteRenderer>("SpriteRenderer");
  r.Register<LineRenderer>("LineRenderer");
  r.Register<TrailRenderer>("TrailRenderer");
  r.Register<ParticleSystem>("ParticleSystem");
  r.Register<TextLabel>("TextLabel");
  r.Register<Oscillator>("Oscillator");
}

}  // namespace wf
