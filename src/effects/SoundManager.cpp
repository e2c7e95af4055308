#include "effects/SoundManager.h"

#include <algorithm>
#include <cctype>

#include "platform/audio/Audio.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Selectable.h"

namespace wf {

namespace {

constexpr const char* kMenuMusic = "music-menu";
constexpr const char* kLevelsPrefix = "Assets/Scenes/Levels/";

struct State {
  std::string followed;  // the scene path whose music plays
  bool followedAny = false;
  int lastSoundFrame = -1;
  const Runtime* lastRuntime = nullptr;
};

State& S() {
  static State s;
  return s;
}

int FrameNow() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->frameCount() : -1;
}

void PlayNamed(const char* name) {
  S().lastSoundFrame = FrameNow();
  S().lastRuntime = Runtime::Current();
  Audio::PlayEffect(name, SoundManager::kEffectVolume);
}

}  // namespace

const char* SoundManager::Name(Sfx sfx) {
  switch (sfx) {
    case Sfx::PullStart: return "pull";
    case Sfx::Kick: return "kick";
    case Sfx::KickShort: return "kick-short";
    case Sfx::FuelEmpty: return "fuel-empty";
    case Sfx::PickupFuel: return "pickup-fuel";
    case Sfx::PickupStar: return "pickup-star";
    case Sfx::PickupHealth: return "pickup-health";
    case Sfx::Hit: return "hit";
    case Sfx::Capture: return "capture";
    case Sfx::Exit: return "exit";
    case Sfx::Tap: return "tap";
    case Sfx::Unlock: return "unlock";
    case Sfx::Locked: return "locked";
    case Sfx::ShipLost: return "ship-lost";
  }
  return "tap";
}

void SoundManager::Play(Sfx sfx) { PlayNamed(Name(sfx)); }

void SoundManager::PlayResultStar(int index) {
  static const char* const names[kResultStarSounds] = {"star-1", "star-2", "star-3"};
  PlayNamed(names[std::clamp(index, 0, kResultStarSounds - 1)]);
}

void SoundManager::PlayPickup(int unit) {
  switch (unit) {
    case 0: Play(Sfx::PickupFuel); break;
    case 1: Play(Sfx::PickupStar); break;
    case 2: Play(Sfx::PickupHealth); break;
    default: break;
  }
}

void SoundManager::PlayTap() {
  // The button's own handler has already run: a locked tile or an unlock
  // asked for its sound in this same frame, and the tap under it would only blur it.
  if (S().lastRuntime == Runtime::Current() && S().lastSoundFrame == FrameNow()) return;
  Play(Sfx::Tap);
}

std::string SoundManager::MusicFor(const std::string& scenePath) {
  const std::string prefix = kLevelsPrefix;
  if (scenePath.rfind(prefix, 0) != 0) return kMenuMusic;
  std::string rest = scenePath.substr(prefix.size());
  size_t slash = rest.find('/');
  if (slash == std::string::npos) return kMenuMusic;
  std::string level = rest.substr(slash + 1);
  if (level.rfind("LevelsMenu", 0) == 0) return kMenuMusic;
  auto group = TryParseLevelGroup(rest.substr(0, slash));
  if (!group) return kMenuMusic;
  std::string name = ToString(*group);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  // A group without a loop of its own (the test group) keeps the menu's.
  std::string track = "music-" + name;
  return Audio::FileOf(track).empty() ? kMenuMusic : track;
}

void SoundManager::FollowScene() {
  Runtime* rt = Runtime::Current();
  // A scene that goes at the end of this frame is not followed: its loop would
  // start only to give way a frame later (the entry scene, which opens the
  // first level in its first frame, would open the sound library for the
  // menu's loop while that level is being built).
  if (!rt || rt->sceneLoadPending()) return;
  const std::string& path = rt->activeScene().path;
  if (S().followedAny && path == S().followed) return;
  S().followed = path;
  S().followedAny = true;
  Audio::PlayMusic(MusicFor(path));
  // Every effect decoded ahead, so that none is read from disk in play.
  for (Sfx sfx : kAllSfx) Audio::LoadEffect(Name(sfx));
  for (const char* star : {"star-1", "star-2", "star-3"}) Audio::LoadEffect(star);
}

void SoundManager::Reset() {
  S().followed.clear();
  S().followedAny = false;
}

void SoundManager::Install() {
  static const bool installed = [] {
    Button::SetClickObserver([](Button&) { PlayTap(); });
    return true;
  }();
  (void)installed;
}

}  // namespace wf
