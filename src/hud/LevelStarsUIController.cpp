#include "hud/LevelStarsUIController.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace wf {

namespace {
void Show(const std::vector<Ref<GameObject>>& looks, size_t i, bool on) {
  if (i < looks.size())
    if (GameObject* go = looks[i].get()) go->SetActive(on);
}
}  // namespace

void LevelStarsUIController::Awake() {
  // A short earned list is a scene mistake; the missing earned looks are
  // simply not shown.
  if (_receivedStars.size() < _unreceivedStars.size())
    Debug::LogWarning("LevelStarsUIController on '" + name() +
                      "', field '_receivedStars': " + std::to_string(_receivedStars.size()) + " entries for " +
                      std::to_string(_unreceivedStars.size()) + " slots");
}

void LevelStarsUIController::Draw() {
  for (int i = 0; i < SlotCount(); ++i) {
    auto slot = static_cast<size_t>(i);
    Show(_unreceivedStars, slot, i < Total && i >= Value);
    Show(_receivedStars, slot, i < Total && i < Value);
  }
  currentReceived_ = Value;
  currentTotal_ = Total;
}

void LevelStarsUIController::Update() {
  if (Value != currentReceived_ || Total != currentTotal_) Draw();
}

Vector3 LevelStarsUIController::GetUIElementPosition(int star) const {
  if (SlotCount() == 0) return transform().position();
  int slot = std::clamp(star, 1, SlotCount()) - 1;
  const auto& looks = Value < star ? _unreceivedStars : _receivedStars;
  auto i = static_cast<size_t>(slot);
  if (i < looks.size())
    if (GameObject* go = looks[i].get()) return go->transform().position();
  // An earned look missing from the scene: its empty look stands in place.
  if (GameObject* go = _unreceivedStars[i].get()) return go->transform().position();
  return transform().position();
}

}  // namespace wf
