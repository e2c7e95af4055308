// The game's mixer on SDL's audio device: effects decoded once with
// SDL_LoadWAV and converted to the device's format, music decoded from Ogg
// Vorbis (libvorbisfile, opened on first use: platform/libs/MediaLibs.cpp) on
// a feeder thread.
#include "platform/audio/Device.h"

#include <SDL.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "platform/core/Log.h"

namespace wf {

namespace {

// The game's sounds and music are all made at 22.05 kHz, so the mixer runs at
// that rate: effects are kept as they are in their files (no conversion, half
// the memory of 44.1 kHz), the music needs no resampling, and SDL converts
// the mixed stream to whatever rate the hardware plays. Stereo, 512 frames a
// callback: about 23 ms from a tap to its sound.
constexpr int kRate = 22050;
constexpr int kChannels = 2;
constexpr int kDeviceFrames = 512;
// Music sits under the effects.
constexpr float kMusicVolume = 0.6f;

bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  return true;
}

// A whole WAV track, kept decoded (a short loop, or the loops of a build
// without an Ogg encoder).
class WavMusic : public MusicDecoder {
public:
  WavMusic(std::unique_ptr<Sound> sound, int channels) : sound_(std::move(sound)), channels_(channels) {}
  int Read(float* out, int frames) override {
    const int n = std::min(frames, sound_->frames() - at_);
    const int from = sound_->channels;
    const int16_t* s = sound_->samples.data() + static_cast<size_t>(at_ * from);
    for (int f = 0; f < n; ++f)
      for (int c = 0; c < channels_; ++c)
        out[f * channels_ + c] = static_cast<float>(s[f * from + (from == channels_ ? c : 0)]) / 32767.0f;
    at_ += n;
    return n;
  }
  bool Rewind() override {
    at_ = 0;
    return true;
  }

private:
  std::unique_ptr<Sound> sound_;
  int channels_;
  int at_ = 0;
};

const char* VorbisError(int code) {
  switch (code) {
    case OV_EREAD: return "cannot be read";
    case OV_ENOTVORBIS: return "not Ogg Vorbis";
    case OV_EVERSION: return "a Vorbis version this game cannot play";
    case OV_EBADHEADER: return "a broken Vorbis header";
    case OV_EFAULT: return "a fault in the decoder";
    default: return nullptr;
  }
}

// An Ogg Vorbis track, decoded a little at a time. A track of another rate
// or channel count goes through an SDL_AudioStream, which is kept across the
// loop so that the converted sound runs on without a seam.
class VorbisMusic : public MusicDecoder {
public:
  ~VorbisMusic() override {
    if (stream_ != nullptr) SDL_FreeAudioStream(stream_);
    if (open_) ov_clear(&file_);
  }

  bool Open(const std::string& path, int rate, int channels, std::string& error) {
    SDL_ClearError();
    int code = ov_fopen(path.c_str(), &file_);
    if (code != 0) {
      const char* why = VorbisError(code);
      const char* sdl = SDL_GetError();
      // A code of no meaning (-1) is the library missing, or a file that does not open.
      error = why ? why : (sdl && *sdl ? sdl : "cannot be opened");
      return false;
    }
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 8 || info->rate <= 0) {
      error = "no playable Vorbis stream";
      return false;
    }
    inChannels_ = info->channels;
    outChannels_ = channels;
    if (info->channels != channels || info->rate != rate) {
      stream_ = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(info->channels), static_cast<int>(info->rate),
                                   AUDIO_F32SYS, static_cast<Uint8>(channels), rate);
      if (stream_ == nullptr) {
        error = std::string("cannot be converted (") + SDL_GetError() + ")";
        return false;
      }
    }
    return true;
  }

  int Read(float* out, int frames) override {
    if (stream_ == nullptr) return Decode(out, frames);
    const int want = frames * outChannels_ * static_cast<int>(sizeof(float));
    while (SDL_AudioStreamAvailable(stream_) < want) {
      buffer_.resize(static_cast<size_t>(1024 * inChannels_));
      int n = Decode(buffer_.data(), 1024);
      if (n <= 0) break;
      if (SDL_AudioStreamPut(stream_, buffer_.data(), n * inChannels_ * static_cast<int>(sizeof(float))) != 0) break;
    }
    int got = SDL_AudioStreamGet(stream_, out, want);
    return got > 0 ? got / (outChannels_ * static_cast<int>(sizeof(float))) : 0;
  }

  bool Rewind() override { return ov_pcm_seek(&file_, 0) == 0; }

private:
  // Frames of the file's own format, interleaved into `out`; 0 at the end or
  // on an error past a hole.
  int Decode(float* out, int frames) {
    for (int tries = 0; tries < 8; ++tries) {
      float** pcm = nullptr;
      int section = 0;
      long n = ov_read_float(&file_, &pcm, frames, &section);
      if (n == OV_HOLE) continue;  // a gap in the data: go on after it
      if (n <= 0) return 0;
      const vorbis_info* info = ov_info(&file_, section);
      if (info == nullptr || info->channels != inChannels_) return 0;  // a chained part of another shape: stop
      for (long f = 0; f < n; ++f)
        for (int c = 0; c < inChannels_; ++c) out[f * inChannels_ + c] = pcm[c][f];
      return static_cast<int>(n);
    }
    return 0;
  }

  OggVorbis_File file_{};
  bool open_ = false;
  int inChannels_ = 0, outChannels_ = 0;
  SDL_AudioStream* stream_ = nullptr;
  std::vector<float> buffer_;
};

// The backend: the device, its mixer, the feeder and the decoded effects.
class DeviceAudio : public IAudioBackend {
public:
  DeviceAudio() = default;
  ~DeviceAudio() override;
  DeviceAudio(const DeviceAudio&) = delete;
  DeviceAudio& operator=(const DeviceAudio&) = delete;

  bool Open(std::string& error);
  void PlayEffect(const std::string& name, const std::string& file, float volume) override;
  void LoadEffect(const std::string& name, const std::string& file) override { Effect(name, file); }
  void PlayMusic(const std::string& name, const std::string& file, float fadeSeconds) override;
  void StopMusic(float fadeSeconds) override;
  const char* name() const override { return "mixer"; }

private:
  static void Callback(void* self, Uint8* stream, int len);
  void FeedLoop();

  SDL_AudioDeviceID device_ = 0;
  bool ownsSubsystem_ = false;
  std::unique_ptr<Mixer> mixer_;
  std::map<std::string, std::unique_ptr<Sound>> sounds_;  // null: the file did not decode
  // The decoded effect of `name`, decoded now if it was not yet; null when it does not decode.
  const Sound* Effect(const std::string& name, const std::string& file);
  std::set<std::string> broken_;                          // music files reported once
  SDL_sem* wake_ = nullptr;
  std::atomic<bool> quit_{false};
  std::thread feeder_;
};

bool DeviceAudio::Open(std::string& error) {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("no audio subsystem (") + SDL_GetError() + ")";
      return false;
    }
    ownsSubsystem_ = true;
  }
  mixer_ = std::make_unique<Mixer>(kRate, kChannels);
  mixer_->SetMusicVolume(kMusicVolume);
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = kDeviceFrames;
  want.callback = &DeviceAudio::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes, and the
  // callback always gets this format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = std::string("no audio device (") + SDL_GetError() + ")";
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return false;
  }
  wake_ = SDL_CreateSemaphore(0);
  feeder_ = std::thread([this] { FeedLoop(); });
  SDL_PauseAudioDevice(device_, 0);
  const char* driver = SDL_GetCurrentAudioDriver();
  Debug::Log(std::string("Audio: playing through the game's mixer (driver ") + (driver ? driver : "?") + ")");
  return true;
}

DeviceAudio::~DeviceAudio() {
  // After SDL_Quit the device is gone already; closing it again would touch
  // freed memory. Closing waits for the callback to return.
  if (device_ != 0 && SDL_WasInit(SDL_INIT_AUDIO)) SDL_CloseAudioDevice(device_);
  if (feeder_.joinable()) {
    quit_ = true;
    SDL_SemPost(wake_);
    feeder_.join();
  }
  if (wake_ != nullptr) SDL_DestroySemaphore(wake_);
  if (ownsSubsystem_ && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceAudio::Callback(void* self, Uint8* stream, int len) {
  auto* audio = static_cast<DeviceAudio*>(self);
  audio->mixer_->Mix(reinterpret_cast<int16_t*>(stream), len / static_cast<int>(kChannels * sizeof(int16_t)));
  SDL_SemPost(audio->wake_);  // room for more music
}

void DeviceAudio::FeedLoop() {
  while (!quit_.load()) {
    mixer_->Feed();
    SDL_SemWaitTimeout(wake_, 100);
  }
}

const Sound* DeviceAudio::Effect(const std::string& name, const std::string& file) {
  auto it = sounds_.find(name);
  if (it == sounds_.end()) {
    std::string error;
    std::unique_ptr<Sound> sound = LoadSound(file, kRate, kChannels, error);
    if (!sound) Debug::LogWarning("Audio: " + file + ": cannot be decoded (" + error + ")");
    it = sounds_.emplace(name, std::move(sound)).first;
  }
  return it->second.get();
}

void DeviceAudio::PlayEffect(const std::string& name, const std::string& file, float volume) {
  if (!mixer_ || file.empty()) return;
  if (const Sound* sound = Effect(name, file)) mixer_->Play(sound, volume);
}

void DeviceAudio::PlayMusic(const std::string&, const std::string& file, float fadeSeconds) {
  if (!mixer_) return;
  std::unique_ptr<MusicDecoder> track;
  if (!file.empty()) {
    std::string error;
    track = OpenMusic(file, kRate, kChannels, error);
    if (!track && broken_.insert(file).second)
      Debug::LogWarning("Audio: " + file + ": cannot be decoded (" + error + ")");
  }
  // The track playing is cut at once (a broken new one leaves silence).
  mixer_->StartMusic(std::move(track), fadeSeconds);
  SDL_SemPost(wake_);
}

void DeviceAudio::StopMusic(float fadeSeconds) {
  if (mixer_) mixer_->StopMusic(fadeSeconds);
}

}  // namespace

std::shared_ptr<IAudioBackend> OpenDeviceAudio(std::string& error) {
  auto audio = std::make_shared<DeviceAudio>();
  if (!audio->Open(error)) return nullptr;
  return audio;
}

std::unique_ptr<Sound> LoadSound(const std::string& file, int rate, int channels, std::string& error) {
  SDL_AudioSpec source{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(file.c_str(), &source, &data, &length) == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  // Kept as 16-bit samples, and a mono file stays mono (the mixer plays it
  // on every side): a quarter of the memory of float stereo.
  const int keep = source.channels == 1 ? 1 : channels;
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_S16SYS, static_cast<Uint8>(keep),
                        rate) < 0) {
    error = std::string("cannot be converted (") + SDL_GetError() + ")";
    SDL_FreeWAV(data);
    return nullptr;
  }
  auto sound = std::make_unique<Sound>();
  sound->channels = keep;
  if (!cvt.needed) {
    // The file is already in the mixer's format: its samples are kept as read.
    sound->samples.resize(length / sizeof(int16_t));
    std::memcpy(sound->samples.data(), data, sound->samples.size() * sizeof(int16_t));
    SDL_FreeWAV(data);
    if (sound->frames() == 0) {
      error = "no samples";
      return nullptr;
    }
    return sound;
  }
  std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(buffer.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(length);
  cvt.len_cvt = cvt.len;
  if (SDL_ConvertAudio(&cvt) != 0) {
    error = std::string("cannot be converted (") + SDL_GetError() + ")";
    return nullptr;
  }
  sound->samples.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
  std::memcpy(sound->samples.data(), buffer.data(), sound->samples.size() * sizeof(int16_t));
  if (sound->frames() == 0) {
    error = "no samples";
    return nullptr;
  }
  return sound;
}

std::unique_ptr<MusicDecoder> OpenMusic(const std::string& file, int rate, int channels, std::string& error) {
  if (EndsWith(file, ".wav")) {
    std::unique_ptr<Sound> sound = LoadSound(file, rate, channels, error);
    if (!sound) return nullptr;
    return std::make_unique<WavMusic>(std::move(sound), channels);
  }
  auto track = std::make_unique<VorbisMusic>();
  if (!track->Open(file, rate, channels, error)) return nullptr;
  return track;
}

}  // namespace wf
