#include "control/GuidingDetectors.h"

#include "control/ControlHooks.h"
#include "control/IIntroPopup.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Runtime.h"

namespace wf {

MulticastEvent<GuidingData> BaseGuidingDetector::OnGuiding;
MulticastEvent<> BaseGuidingDetector::OnGuidingStopped;

DateTime BaseGuidingDetector::Now() { return Runtime::Current()->clock().Now(); }

void BaseGuidingDetector::Awake() {
  // An inactive popup is found too: it blocks guiding once it is shown.
  for (IIntroPopup* popup : FindObjectsOfType<IIntroPopup>(true))
    if (auto* owner = dynamic_cast<Component*>(popup)) popupOwners_.emplace_back(owner);
}

bool BaseGuidingDetector::IsPopupActive() const {
  for (const Ref<Component>& popup : popupOwners_)
    if (Component* owner = popup.get(); owner && owner->gameObject().activeSelf()) return true;
  return false;
}

void BaseGuidingDetector::SendGuidingEvent() {
  OnGuiding.Invoke(GuidingData{guidePosition, (Now() - guidingStartTime) * 1000.0});
}

void BaseGuidingDetector::SendGuidingStoppedEvent() { OnGuidingStopped.Invoke(); }

void MouseGuidingDetector::Update() {
  // While paused the pointer belongs to the pause panel; a guide held into
  // the pause ends with it unless the finger is still down after it.
  if (ControlHooks::IsGamePaused()) return;
  if (isGuiding && !Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) {
    isGuiding = false;
    SendGuidingStoppedEvent();
  }
  if (Input::GetMouseButtonDown(0) && !IsPopupActive()) {
    guidingStartTime = Now();
    isGuiding = true;
  }
  if (Input::GetMouseButtonUp(0)) {
    isGuiding = false;
    SendGuidingStoppedEvent();
  }
  if (isGuiding) {
    // Without a main camera there is no world to guide in: the guide stays put.
    if (Camera* cam = Camera::main()) {
      const Vector3 screen = Input::mousePosition();
      guidePosition = Vector2(cam->ScreenToWorldPoint(Vector3(screen.x, screen.y, zOffset)));
    }
    SendGuidingEvent();
  }
}

}  // namespace wf
