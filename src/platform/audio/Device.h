// The backend that plays through the audio device, and the decoders it uses.
// The game's own mixer (Mixer.h) on SDL's audio device; the browser build
// plays through SDL_mixer instead (DeviceWeb.cpp).
#pragma once
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/Mixer.h"

namespace wf {

/// Opens the audio device: the backend, or null with `error` when no device
/// opens. Logs the driver it plays through.
std::shared_ptr<IAudioBackend> OpenDeviceAudio(std::string& error);

/// A WAV file decoded and converted to `rate` and 16-bit samples, of
/// `channels` channels (a mono file stays mono); null with `error` when it
/// cannot be read or decoded.
std::unique_ptr<Sound> LoadSound(const std::string& file, int rate, int channels, std::string& error);

/// A music file (Ogg Vorbis, or WAV) opened for decoding at `rate` and
/// `channels`; null with `error`.
std::unique_ptr<MusicDecoder> OpenMusic(const std::string& file, int rate, int channels, std::string& error);

}  // namespace wf
