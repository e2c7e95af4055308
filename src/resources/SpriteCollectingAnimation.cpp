#include "resources/SpriteCollectingAnimation.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"

namespace wf {

bool SpriteCollectingAnimation::PlaceSprite(Vector3 unitPosition) {
  if (!_sprite) {
    Abandon("field '_sprite': no sprite to fly");
    return false;
  }
  Camera* camera = nullptr;
  if (GameObject* cam = FindWithTag("MainCamera")) camera = cam->GetComponent<Camera>();
  if (!camera) {
    Abandon("no camera on an object tagged \"MainCamera\"");
    return false;
  }
  // A tank that fills at level start sends its animation while the scene is
  // still loading, before the HUD has been laid out: lay it out now, so the
  // sprite is not moved back by the first layout and the HUD element it flies
  // to stands where the player sees it.
  Canvas::ForceUpdateCanvases();
  // On an overlay canvas world positions are screen pixels, so the screen
  // point is where the sprite goes; z keeps the depth.
  _sprite->transform().SetPosition(camera->WorldToScreenPoint(unitPosition));
  return true;
}

void SpriteCollectingAnimation::Fly(Vector3 target) {
  // The tween dies with the sprite, which dies with this object, and
  // OnDestroy ends it should this component go alone: `this` is alive
  // whenever the callback runs. (A callback of one pointer is kept inside the
  // std::function, without an allocation.)
  flight_ = Tweens::Move(_sprite->transform(), target, _duration).SetEase(_ease).OnComplete([this] {
    flight_ = Tween();
    Landed();
    Destroy(&gameObject());
  });
}

void SpriteCollectingAnimation::OnDestroy() {
  flight_.Kill();
  flight_ = Tween();
}

void SpriteCollectingAnimation::Abandon(const std::string& why) {
  Debug::LogWarning((TypeName().empty() ? std::string("Collecting animation") : TypeName()) + " on '" + name() +
                    "': " + why);
  Destroy(&gameObject());
}

}  // namespace wf
