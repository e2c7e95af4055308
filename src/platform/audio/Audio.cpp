// The audio entry points, the master switches and the SDL_mixer backend.
#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "platform/core/Log.h"
#include "platform/libs/MediaLibs.h"
#include "platform/scene/Runtime.h"

namespace fs = std::filesystem;

namespace wf {

namespace {

/// Plays through SDL_mixer. Sounds are decoded once, on first use.
class SdlMixerAudio : public IAudioBackend {
public:
  SdlMixerAudio() = default;
  ~SdlMixerAudio() override;
  SdlMixerAudio(const SdlMixerAudio&) = delete;
  SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

  /// Opens the device; false with `error`.
  bool Open(std::string& error);
  void PlayEffect(const std::string& name, const std::string& file, float volume) override;
  void PlayMusic(const std::string& name, const std::string& file, float fadeSeconds) override;
  void StopMusic(float fadeSeconds) override;
  const char* name() const override { return "sdl-mixer"; }

private:
  bool open_ = false;
  bool ownsSubsystem_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;  // null: the file did not decode
  std::map<std::string, Mix_Music*> tracks_;
};

struct State {
  std::shared_ptr<IAudioBackend> backend;
  std::string folder;
  std::string music;
  bool soundOn = true;
  bool musicOn = true;
  std::set<std::string> reported;  // names without a file, reported once
  // The sound library opening on a thread of its own (see Audio::Pump).
  std::thread opening;
  std::atomic<bool> opened{false};
  bool starting = false;  // StartingAudio stands in meanwhile
  float startFade = Audio::kMusicFade;
  ~State() {
    if (opening.joinable()) opening.join();
  }
};

State& S() {
  static State state;
  return state;
}

// Stands in while the sound library opens: effects asked for meanwhile (the
// first moments of a start) are dropped, and the wanted track starts once the
// library is there.
class StartingAudio : public IAudioBackend {
public:
  void PlayEffect(const std::string&, const std::string&, float) override {}
  void PlayMusic(const std::string&, const std::string&, float fadeSeconds) override;
  void StopMusic(float) override {}
  const char* name() const override { return "starting"; }
};

int Millis(float seconds) { return std::isfinite(seconds) ? static_cast<int>(std::max(0.0f, seconds) * 1000) : 0; }

// The file of `name`, reporting a missing one once per name.
std::string Resolve(const std::string& name) {
  std::string file = Audio::FileOf(name);
  if (file.empty() && S().reported.insert(name).second)
    Debug::LogWarning("Audio: no sound file for \"" + name + "\" (.ogg or .wav) in " +
                      (S().folder.empty() ? std::string("Assets/Audio") : S().folder));
  return file;
}

}  // namespace

std::vector<std::string> RecordingAudio::effects() const {
  std::vector<std::string> out;
  for (const AudioRequest& r : requests)
    if (r.kind == AudioRequest::Kind::Effect) out.push_back(r.name);
  return out;
}

// ---- entry points -------------------------------------------------------------------

namespace {

void StartingAudio::PlayMusic(const std::string&, const std::string&, float fadeSeconds) {
  S().startFade = fadeSeconds;
}

// The sound library (some thirty shared libraries, each bound in full as it
// loads) takes milliseconds to open: on the game thread it held up the first
// frame. The browser build has it linked in, and no threads.
void StartOpening() {
#if defined(__EMSCRIPTEN__)
  Audio::Initialize();
#else
  State& s = S();
  s.starting = true;
  s.opened = false;
  s.backend = std::make_shared<StartingAudio>();
  s.opening = std::thread([] {
    OpenSoundLibrary();
    S().opened = true;
  });
#endif
}

// Waits for the opening thread, if one runs. True when it ran.
bool EndOpening() {
  State& s = S();
  if (!s.starting) return false;
  if (s.opening.joinable()) s.opening.join();
  s.starting = false;
  s.backend.reset();
  return true;
}

}  // namespace

void Audio::Pump() {
  if (!S().starting || !S().opened) return;
  Initialize();
}

void Audio::Initialize() {
  auto& b = S().backend;
  if (EndOpening()) {
    // The device opens now, and the track wanted meanwhile starts.
    Initialize();
    if (S().musicOn && !S().music.empty()) b->PlayMusic(S().music, Resolve(S().music), S().startFade);
    return;
  }
  if (b) return;
  auto mixer = std::make_shared<SdlMixerAudio>();
  std::string error;
  if (mixer->Open(error)) {
    b = std::move(mixer);
  } else {
    Debug::Log("Audio: " + error + "; the game is silent");
    b = std::make_shared<SilentAudio>();
  }
}

void Audio::Shutdown() {
  EndOpening();
  S().backend.reset();
}

std::shared_ptr<IAudioBackend> Audio::SetBackend(std::shared_ptr<IAudioBackend> backend) {
  EndOpening();
  auto old = std::move(S().backend);
  S().backend = backend ? std::move(backend) : std::make_shared<SilentAudio>();
  return old;
}

IAudioBackend& Audio::backend() {
  if (!S().backend) StartOpening();
  return *S().backend;
}

void Audio::SetFolder(const std::string& folder) { S().folder = folder; }

std::string Audio::FileOf(const std::string& name) {
  // A name is a plain file name: no folders, so nothing outside the sound folder is reached.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) return "";
  std::string folder = S().folder;
  if (folder.empty()) {
    Runtime* rt = Runtime::Current();
    folder = rt ? rt->FilePath("Assets/Audio") : "Assets/Audio";
  }
  std::error_code ec;
  for (const char* ext : {".ogg", ".wav"}) {
    fs::path p = fs::path(folder) / (name + ext);
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return "";
}

void Audio::PlayEffect(const std::string& name, float volume) {
  if (!S().soundOn) return;
  float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  backend().PlayEffect(name, Resolve(name), v);
}

void Audio::PlayMusic(const std::string& name, float fadeSeconds) {
  if (name.empty()) {
    StopMusic(fadeSeconds);
    return;
  }
  if (name == S().music) return;
  S().music = name;
  if (S().musicOn) backend().PlayMusic(name, Resolve(name), fadeSeconds);
}

void Audio::StopMusic(float fadeSeconds) {
  if (S().music.empty()) return;
  S().music.clear();
  if (S().musicOn) backend().StopMusic(fadeSeconds);
}

const std::string& Audio::music() { return S().music; }

void Audio::SetSoundOn(bool on) { S().soundOn = on; }
bool Audio::soundOn() { return S().soundOn; }

void Audio::SetMusicOn(bool on) {
  if (on == S().musicOn) return;
  S().musicOn = on;
  if (S().music.empty()) return;
  if (on) backend().PlayMusic(S().music, Resolve(S().music), kMusicFade);
  else backend().StopMusic(0);
}

bool Audio::musicOn() { return S().musicOn; }

// ---- SDL_mixer ----------------------------------------------------------------------

bool SdlMixerAudio::Open(std::string& error) {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("no audio subsystem (") + SDL_GetError() + ")";
      return false;
    }
    ownsSubsystem_ = true;
  }
  // 1024 frames at 44.1 kHz: about 23 ms from a tap to its sound.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = std::string("no audio device (") + Mix_GetError() + ")";
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return false;
  }
  Mix_AllocateChannels(16);
  open_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  Debug::Log(std::string("Audio: playing through SDL_mixer (driver ") + (driver ? driver : "?") + ")");
  return true;
}

SdlMixerAudio::~SdlMixerAudio() {
  // After SDL_Quit the device is gone already; closing it again would touch freed memory.
  if (!open_ || !SDL_WasInit(SDL_INIT_AUDIO)) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  for (auto& [name, track] : tracks_)
    if (track) Mix_FreeMusic(track);
  Mix_CloseAudio();
  Mix_Quit();
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudio::PlayEffect(const std::string& name, const std::string& file, float volume) {
  if (!open_ || file.empty()) return;
  auto it = chunks_.find(name);
  if (it == chunks_.end()) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) Debug::LogWarning("Audio: " + file + ": cannot be decoded (" + Mix_GetError() + ")");
    it = chunks_.emplace(name, chunk).first;
  }
  if (!it->second) return;
  // Every channel busy: this effect is dropped rather than cutting another short.
  int channel = Mix_PlayChannel(-1, it->second, 0);
  if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void SdlMixerAudio::PlayMusic(const std::string& name, const std::string& file, float fadeSeconds) {
  if (!open_) return;
  // SDL_mixer waits (blocking the caller) for a fade-out to end before a new
  // track starts: cut the old track instead and fade the new one in.
  Mix_HaltMusic();
  if (file.empty()) return;
  auto it = tracks_.find(name);
  if (it == tracks_.end()) {
    Mix_Music* track = Mix_LoadMUS(file.c_str());
    if (!track) Debug::LogWarning("Audio: " + file + ": cannot be decoded (" + Mix_GetError() + ")");
    it = tracks_.emplace(name, track).first;
  }
  if (!it->second) return;
  Mix_VolumeMusic(MIX_MAX_VOLUME * 3 / 5);  // music sits under the effects
  if (Mix_FadeInMusic(it->second, -1, Millis(fadeSeconds)) != 0)
    Debug::LogWarning("Audio: music \"" + name + "\" cannot start (" + Mix_GetError() + ")");
}

void SdlMixerAudio::StopMusic(float fadeSeconds) {
  if (!open_) return;
  int ms = Millis(fadeSeconds);
  if (ms <= 0 || Mix_FadeOutMusic(ms) == 0) Mix_HaltMusic();
}

}  // namespace wf
