// The browser's audio: SDL_mixer, linked in (tools/web-libs.sh builds it with
// its own WAV and Ogg Vorbis decoders). The game's mixer needs a feeder
// thread for music, and the browser build has no threads.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/audio/Device.h"
#include "platform/core/Log.h"

namespace wf {

namespace {

int Millis(float seconds) { return std::isfinite(seconds) ? static_cast<int>(std::max(0.0f, seconds) * 1000) : 0; }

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
  Mix_AllocateChannels(Mixer::kChannels);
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

}  // namespace

std::shared_ptr<IAudioBackend> OpenDeviceAudio(std::string& error) {
  auto audio = std::make_shared<SdlMixerAudio>();
  if (!audio->Open(error)) return nullptr;
  return audio;
}

}  // namespace wf
