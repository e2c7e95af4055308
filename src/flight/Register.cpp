// Scene-file names of this module's component types.
#include "flight/BlackHole.h"
#include "flight/ConstDirectionsSetter.h"
#include "flight/Engine.h"
#include "flight/ForcePoint.h"
#include "flight/ForcesController.h"
#include "flight/LevelArea.h"
#include "flight/OrbitMover.h"
#include "flight/PathConfiguration.h"
#include "flight/PathRenderer.h"
#include "flight/Spaceship.h"
#include "flight/Vortex.h"
#include "flight/VortexRenderer.h"
#include "platform/scene/Fields.h"

namespace wf {

// Enters the flight components in the global component registry, pairing each C++ class with the
// string it goes by in scene files. Each string repeats its class name but is a separate literal,
// so renaming a class in code leaves the registered name alone, while editing the string breaks
// scenes that use it.
void RegisterFlightTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<ForcePoint>("ForcePoint");
  r.Register<Engine>("Engine");
  r.Register<ForcesController>("ForcesController");
  r.Register<Spaceship>("Spaceship");
  r.Register<BlackHole>("BlackHole");
  r.Register<ConstDirectionsSetter>("ConstDirectionsSetter");
  r.Register<PathConfiguration>("PathConfiguration");
  r.Register<PathRenderer>("PathRenderer");
  r.Register<Vortex>("Vortex");
  r.Register<VortexRenderer>("VortexRenderer");
  r.Register<OrbitMover>("OrbitMover");
  r.Register<LevelArea>("LevelArea");
}

}  // namespace wf
