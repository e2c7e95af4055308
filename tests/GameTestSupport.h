// What every test that runs game code needs around it.
#pragma once
#include <cstdlib>
#include <memory>

#include "app/GameTypes.h"
#include "effects/SoundManager.h"
#include "platform/analytics/Consent.h"
#include "platform/audio/Audio.h"
#include "platform/haptics/Haptics.h"
#include "progress/ProgressStore.h"

namespace wf::test {

/// While it lives: every component type is registered, the game's analytics go
/// to a closed port on this machine (nothing leaves it, nothing waits), haptics
/// and sounds are silent, and the progress ledgers start from what the store holds. Make it
/// the first member of a fixture, so it outlives the fixture's host.
class QuietGame {
public:
  QuietGame() {
    RegisterGameTypes();
    setenv("WF_ANALYTICS_EVENTS_URL", "http://127.0.0.1:9/events", 1);
    setenv("WF_ANALYTICS_PROGRESSION_URL", "http://127.0.0.1:9/progression", 1);
    haptics_ = Haptics::SetBackend(std::make_shared<SilentHaptics>());
    audio_ = Audio::SetBackend(std::make_shared<SilentAudio>());
    SoundManager::Reset();
    ProgressStore::ResetCaches();
  }
  ~QuietGame() {
    ProgressStore::ResetCaches();
    SetAnalyticsConsent(AnalyticsConsent::Granted);
    Audio::SetBackend(audio_);
    Haptics::SetBackend(haptics_);
  }
  QuietGame(const QuietGame&) = delete;
  QuietGame& operator=(const QuietGame&) = delete;

private:
  std::shared_ptr<IHapticsBackend> haptics_;
  std::shared_ptr<IAudioBackend> audio_;
};

}  // namespace wf::test
