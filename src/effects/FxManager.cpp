#include "effects/FxManager.h"

#include "platform/scene/Runtime.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TemplatePools.h"

namespace wf {

GameObject* FxManager::RunFx(const PrefabRef& fx, Vector3 position) {
  if (!fx) return nullptr;
  // Effect templates are authored facing the camera: the fixed turn of their
  // particle plane is a turn about X, which a 2D scene does not show, so the
  // effect keeps rotation 0 about z.
  GameObject* go = Instantiate(fx, position, 0.0f, nullptr);
  if (go) Destroy(go, kLifetime);
  return go;
}

void FxManager::Warm(const PrefabRef& fx, int instances) {
  if (!fx) return;
  if (Runtime* rt = Runtime::Current()) rt->pools().Warm(fx, instances);
}

}  // namespace wf
