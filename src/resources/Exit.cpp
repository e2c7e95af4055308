/*
 * Runs the exit's effect, haptics and sound when an object tagged "Player" touches it, then
 * reports completion through ResourceHooks while the ship is still active, and hides the ship
 * last.
 */
#include "resources/Exit.h"

#include "effects/FxManager.h"
#include "effects/Haptic.h"
#include "effects/SoundManager.h"
#include "platform/scene/Runtime.h"
#include "resources/ResourceHooks.h"

namespace wf {

void Exit::Awake() { FxManager::Warm(_fx, 1); }  // once a level

void Exit::OnTriggerEnter2D(Collider2D& other) {
  if (other.gameObject().tag != "Player") return;
  FxManager::RunFx(_fx, transform().position());
  VibrationManager::Run(_vibration);
  SoundManager::Play(Sfx::Exit);
  ResourceHooks::CompleteLevel(0.5f);
  other.gameObject().SetActive(false);
}

}  // namespace wf
