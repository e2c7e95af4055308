/*
 * Links the follow camera to the player once, at start; if either is missing, it warns and sets no
 * target.
 */
#include "feedback/PlayerFollower.h"

#include "platform/core/Log.h"
#include "platform/rig/FollowCamera.h"
#include "platform/scene/Runtime.h"

namespace wf {

void PlayerFollower::Start() {
  auto* follow = GetComponent<FollowCamera>();
  GameObject* player = FindWithTag("Player");
  if (!follow || !player) {
    // When both are missing, only the absent FollowCamera is reported.
    Debug::LogWarning("PlayerFollower on '" + name() +
                      "': " + (follow ? "no object tagged \"Player\"" : "no FollowCamera on its object"));
    return;
  }
  follow->SetFollow(&player->transform());
}

}  // namespace wf
