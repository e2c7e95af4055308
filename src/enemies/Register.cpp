// Scene-file names of this module's component types.
#include "enemies/Enemies.h"
#include "enemies/PatrolMover.h"
#include "platform/scene/Fields.h"

namespace wf {

void RegisterEnemiesTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<PatrolMover>("PatrolMover");
  r.Register<HitShield>("HitShield");
  r.Register<EnemyHit>("EnemyHit");
  r.Register<ChaserDrone>("ChaserDrone");
  r.Register<Turret>("Turret");
  r.Register<Projectile>("Projectile");
}

}  // namespace wf
