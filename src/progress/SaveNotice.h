// A short line at the top of the screen while the saved game cannot be written:
// "Progress could not be saved". It blocks nothing (no button, no raycasts) and
// goes away by itself once a write gets through; while writes keep failing it
// has the store try again every few seconds.
#pragma once
#include "platform/core/Object.h"

namespace wf {

class SaveNotice : public Component {
public:
  static constexpr const char* kText = "Progress could not be saved";
  /// Seconds (unscaled) between two retries while writes fail.
  static constexpr float kRetrySeconds = 5;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  /// Whether the notice is on screen.
  bool shown() const;

private:
  Ref<GameObject> canvas_;
  float sinceRetry_ = 0;
};

}  // namespace wf
