#include "feedback/IntroTutorial.h"

#include <algorithm>
#include <string>

#include "effects/LogManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "progress/GameManager.h"

namespace wf {

namespace {

bool IsCurrentLevelPassed() {
  GameManager* gm = GameManager::instance();
  return gm && gm->IsLevelPassed(gm->LevelId());
}

}  // namespace

// ---- IntroHandController --------------------------------------------------------

void IntroHandController::Awake() {
  if (IsCurrentLevelPassed()) {
    gameObject().SetActive(false);
    return;
  }
  animator_ = GetComponentInChildren<Animator>(true);
  if (_stopPhase == -1) _stopPhase = static_cast<int>(_observedObjects.size());
  if (!animator_) {
    // Bad scene data: without its animation the hand can show nothing.
    Debug::LogWarning("IntroHandController on '" + gameObject().name +
                      "': no Animator on the object or its children; the hand is hidden");
    gameObject().SetActive(false);
  }
}

void IntroHandController::Update() {
  Animator* anim = animator_.get();
  if (!anim) {
    gameObject().SetActive(false);
    return;
  }
  const int count = static_cast<int>(_observedObjects.size());
  const int phase = anim->GetInteger("phase");
  int newPhase = phase;

  if (phase > count) {
    LogManager::Log([] {
      Debug::LogWarning("Фаза анимации интро-пальца больше чем число отслеживаемых объектов. Отключаем анимацию.");
    });
    gameObject().SetActive(false);
    return;
  }

  // Objects before the current phase are done and not looked at again; a
  // negative phase (set by the animation itself) starts from the first object.
  // A destroyed object counts as gone, like a deactivated one.
  for (int i = std::max(phase, 0); i < count; ++i) {
    GameObject* observed = _observedObjects[static_cast<size_t>(i)].get();
    if (observed && observed->activeInHierarchy()) continue;
    newPhase = i + 1;
    LogManager::Log([] { Debug::Log("Детектирован переход на следующую фазу."); });
    if (newPhase == _stopPhase) {
      LogManager::Log([this] { Debug::Log("Достагнута завершающая фаза -- " + std::to_string(_stopPhase)); });
      gameObject().SetActive(false);
      return;
    }
  }

  if (newPhase > phase) {
    LogManager::Log([newPhase] { Debug::Log("Переход анимации на новую фазу -- " + std::to_string(newPhase)); });
    anim->SetInteger("phase", newPhase);
  }
}

// ---- IntroPopupController -------------------------------------------------------

void IntroPopupController::Awake() {
  if (IsCurrentLevelPassed()) gameObject().SetActive(false);
}

void IntroPopupController::ClosePopup() {
  if (auto* hand = FindObjectOfType<IntroHandController>(true)) hand->gameObject().SetActive(true);
  gameObject().SetActive(false);
}

}  // namespace wf
