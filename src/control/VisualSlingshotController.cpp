/*
 * Draws the pull of the slingshot as a marker, a stretched line and a handle, following the
 * pointer each frame. Awake gathers the references and Start hides the elements and measures the
 * line, which the later scaling divides by. Update then starts, drops, redraws or hides the line,
 * and the marker's own active flag carries the state of the drag from one frame to the next.
 */
#include "control/VisualSlingshotController.h"

#include <limits>

#include "control/IIntroPopup.h"
#include "control/SlingshotForceProcessor.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace wf {

void VisualSlingshotController::Awake() {
  if (GameObject* line = dragLine.get()) dragLineRectTransform_ = line->GetComponent<RectTransform>();
  // The true argument includes inactive popups, so one that opens later is already in the list.
  for (IIntroPopup* popup : FindObjectsOfType<IIntroPopup>(true))
    if (auto* owner = dynamic_cast<Component*>(popup)) popupOwners_.emplace_back(owner);
  slingshotForceProcessor_ = FindObjectOfType<SlingshotForceProcessor>();
  canvas_ = GetComponentInParent<Canvas>();
  mainCamera_ = Camera::main();
}

void VisualSlingshotController::Start() {
  SetElementsActive(false);
  if (RectTransform* r = dragLineRectTransform_.get()) initialDragLineLength_ = r->rect().height;
  if (!(initialDragLineLength_ > 0))
    Debug::LogWarning("VisualSlingshotController on '" + gameObject().name +
                      "': dragLine needs a rectangle with a height above 0; the line will not stretch");
}

void VisualSlingshotController::SetElementsActive(bool active) {
  for (const Ref<GameObject>& e : {startPoint, dragLine, dragHandle})
    if (GameObject* go = e.get()) go->SetActive(active);
}

bool VisualSlingshotController::IsPopupActive() const {
  // The popup's own flag is read, so an inactive parent does not make it count as closed.
  for (const Ref<Component>& popup : popupOwners_)
    if (Component* owner = popup.get(); owner && owner->gameObject().activeSelf()) return true;
  return false;
}

bool VisualSlingshotController::IsPointerOverUIObject() const {
  // Elements of canvases drawn below the drag line's own do not count.
  const Canvas* canvas = canvas_.get();
  // With no canvas the floor is the lowest int, so a hit on any element counts.
  int floor = canvas ? canvas->sortingOrder : std::numeric_limits<int>::min();
  thread_local std::vector<RaycastResult> hits = EventSystem::RaycastBuffer();
  EventSystem::RaycastAll(Vector2(Input::mousePosition()), hits);
  for (const RaycastResult& hit : hits)
    if (hit.sortingOrder >= floor) return true;
  return false;
}

float VisualSlingshotController::ConvertDistanceFromWorldToScreen(float worldDistance) const {
  const Camera* cam = mainCamera_.get();
  // Without a camera there is no world-to-screen scale, and so no cap.
  if (!cam || !(cam->orthographicSize > 0)) return std::numeric_limits<float>::infinity();
  // An orthographic camera shows twice its size in world units over the screen height: at 1080
  // pixels and size 5, 2 units give 1080 * 2 / 10 = 216 pixels.
  return static_cast<float>(Screen::height()) * worldDistance / (2 * cam->orthographicSize);
}

void VisualSlingshotController::DrawDragLine(float length, float angle) {
  GameObject* line = dragLine.get();
  if (!line) return;
  if (initialDragLineLength_ > 0) {
    const Canvas* canvas = canvas_.get();
    float scaleFactor = canvas ? canvas->scaleFactor() : 1.0f;
    // Screen pixels are first turned into canvas units, then into a ratio of the unscaled height:
    // 300 pixels at scale factor 2 and height 100 give 300 / 2 / 100 = 1.5.
    line->transform().SetLocalScale({1, length / scaleFactor / initialDragLineLength_, 1});
  }
  line->transform().SetRotation(angle);
}

void VisualSlingshotController::Update() {
  bool popup = IsPopupActive();
  Vector2 finger(Input::mousePosition());

  // A press over a popup or a UI element leaves the marker inactive, so the rest of that drag
  // draws nothing.
  if (Input::GetMouseButtonDown(0) && !popup && !IsPointerOverUIObject()) {
    SetElementsActive(true);
    fingerStartPosition_ = finger;
    for (const Ref<GameObject>& e : {startPoint, dragLine, dragHandle})
      if (GameObject* go = e.get())
        go->transform().SetPosition(Vector3(fingerStartPosition_.x, fingerStartPosition_.y, 0));
    if (GameObject* line = dragLine.get()) line->transform().SetLocalScale(Vector3::one());
  }

  // The marker's active flag records whether this press started a line.
  GameObject* start = startPoint.get();
  // A pull the slingshot gave up (the ship was lost, the finger left during a
  // pause) takes its line with it, finger down or not.
  if (const SlingshotForceProcessor* sling = slingshotForceProcessor_.get();
      sling && start && start->activeSelf() && !Input::GetMouseButtonDown(0) && !sling->isKickPreparing())
    SetElementsActive(false);
  if (Input::GetMouseButton(0) && !popup && start && start->activeSelf()) {
    Vector2 delta = finger - fingerStartPosition_;
    // The line grows along its own vertical axis while atan2 counts from the right, hence the 90
    // degrees taken off: a pull straight up gives 90 - 90 = 0, one to the right 0 - 90 = -90.
    float angle = std::atan2(delta.y, delta.x) * 57.29578f - 90;
    // Without a slingshot there is no cap on the pull to mirror.
    const SlingshotForceProcessor* sling = slingshotForceProcessor_.get();
    // The limit is read again on each drawn frame, so a change during the pull shows at once.
    float cap = sling ? ConvertDistanceFromWorldToScreen(sling->GetEffectivePowerLineLimit())
                      : std::numeric_limits<float>::infinity();
    float length = std::min(delta.magnitude(), cap);
    if (GameObject* handle = dragHandle.get()) {
      // The handle keeps the finger's direction but stops at the cap: a pull of 300 pixels to the
      // right with a cap of 216 puts it 216 pixels right of the press point.
      Vector2 at = fingerStartPosition_ + delta.normalized() * length;
      handle->transform().SetPosition(Vector3(at.x, at.y, 0));
    }
    DrawDragLine(length, angle);
  }

  if (Input::GetMouseButtonUp(0) && !popup) SetElementsActive(false);
}

}  // namespace wf
