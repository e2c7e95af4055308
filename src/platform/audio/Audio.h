// Sound effects and music, played through a replaceable backend.
//
// Sounds are named: "kick" is the file "kick.ogg" or "kick.wav" in the sound
// folder (by default Assets/Audio/ under the running game's content root).
// Effects are loaded on first use and kept; one music track loops at a time
// and changes with a fade.
//
// Backends:
// - the device backend (Initialize picks it when an audio device opens): the
//   game's own mixer on SDL's audio device (Mixer.h; SDL_mixer in the
//   browser build). The headless host and the tests ask SDL for its "dummy"
//   driver, which plays into nothing, and SDL_AUDIODRIVER=disk writes what is
//   played to a file;
// - the silent backend, where no device opens;
// - the recording backend, which tests install to see what was asked for.
//
// The two master switches (sound, music) sit in front of every backend: with
// sound off an effect is not even handed over, and with music off the track
// stops but stays wanted, so switching music on again resumes it.
// Main thread only; every call returns at once.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace wf {

/// What the game asked the audio for.
struct AudioRequest {
  enum class Kind { Effect, Music, StopMusic };
  Kind kind = Kind::Effect;
  /// The sound's name (empty for StopMusic).
  std::string name;
  /// Effects: 0..1. Music and stop: the fade, seconds.
  float value = 0;
  bool operator==(const AudioRequest&) const = default;
};

/// Where sounds go. `file` is the sound's file, empty when none was found
/// (a backend that only records may still want the name).
class IAudioBackend {
public:
  virtual ~IAudioBackend() = default;
  virtual void PlayEffect(const std::string& name, const std::string& file, float volume) = 0;
  /// Starts `name` looping, fading in over `fadeSeconds` (the track playing
  /// fades out first).
  virtual void PlayMusic(const std::string& name, const std::string& file, float fadeSeconds) = 0;
  virtual void StopMusic(float fadeSeconds) = 0;
  /// Decodes an effect now, so that its first play does not (in the middle of
  /// a level); a backend that keeps nothing ignores it.
  virtual void LoadEffect(const std::string& name, const std::string& file) {
    (void)name;
    (void)file;
  }
  /// Short name for logs ("mixer", "sdl-mixer" in the browser, "silent",
  /// "recording").
  virtual const char* name() const = 0;
};

/// Plays nothing.
class SilentAudio : public IAudioBackend {
public:
  void PlayEffect(const std::string&, const std::string&, float) override {}
  void PlayMusic(const std::string&, const std::string&, float) override {}
  void StopMusic(float) override {}
  const char* name() const override { return "silent"; }
};

/// Keeps every request, in order, for tests.
class RecordingAudio : public IAudioBackend {
public:
  void PlayEffect(const std::string& name, const std::string&, float volume) override {
    requests.push_back({AudioRequest::Kind::Effect, name, volume});
  }
  void PlayMusic(const std::string& name, const std::string&, float fade) override {
    requests.push_back({AudioRequest::Kind::Music, name, fade});
  }
  void StopMusic(float fade) override { requests.push_back({AudioRequest::Kind::StopMusic, "", fade}); }
  const char* name() const override { return "recording"; }
  /// The names of the effects asked for, in order.
  std::vector<std::string> effects() const;
  std::vector<AudioRequest> requests;
};

/// The game's audio entry points.
class Audio {
public:
  /// Default fade between music tracks, seconds.
  static constexpr float kMusicFade = 0.8f;

  /// Opens the audio device (stereo 44.1 kHz, 16 effect channels); the
  /// silent backend when no device opens. Does nothing when already
  /// initialised or when a backend was installed. Waits for the sound
  /// library if it is still opening.
  static void Initialize();
  /// Once a frame: once the sound library has opened (see backend()), opens
  /// the device and starts the wanted track. Cheap otherwise.
  static void Pump();
  /// Drops the backend (closing the device and freeing every loaded sound);
  /// the next use initialises again. Call before SDL shuts down.
  static void Shutdown();
  /// Installs `backend` (null: the silent one) and returns the previous one.
  /// The master switches and the wanted track are kept.
  static std::shared_ptr<IAudioBackend> SetBackend(std::shared_ptr<IAudioBackend> backend);
  /// The backend in use. When nothing is installed yet, the sound library
  /// starts opening on a thread of its own and a stand-in ("starting") takes
  /// the requests: effects are dropped, the wanted track is kept; the next
  /// Pump after the library opened (or Initialize) puts the device backend in
  /// place.
  static IAudioBackend& backend();

  /// The folder names resolve in; empty (the default): Assets/Audio/ under
  /// the running game's content root.
  static void SetFolder(const std::string& folder);
  /// The file of a sound: <folder>/<name>.ogg, else <folder>/<name>.wav;
  /// empty when neither exists.
  static std::string FileOf(const std::string& name);

  /// Plays an effect once at `volume` (0..1, clamped). Nothing while sound is
  /// off. A name without a file is reported once and otherwise ignored.
  static void PlayEffect(const std::string& name, float volume = 1.0f);
  /// Has the effect decoded ahead of its first play: now when the device is
  /// open, else as soon as it opens (and again after a Shutdown). A name
  /// without a file is left to PlayEffect to report.
  static void LoadEffect(const std::string& name);
  /// Makes `name` the looping track, fading over `fadeSeconds`. Asking for
  /// the track already wanted changes nothing (a level restart keeps its
  /// music going). While music is off the track is only remembered.
  static void PlayMusic(const std::string& name, float fadeSeconds = kMusicFade);
  /// No track is wanted any more; the playing one fades out.
  static void StopMusic(float fadeSeconds = kMusicFade);
  /// The track wanted now (empty: none), whether or not music is on.
  static const std::string& music();

  static void SetSoundOn(bool on);
  static bool soundOn();
  /// Off stops the track at once; on starts the wanted track again.
  static void SetMusicOn(bool on);
  static bool musicOn();
};

}  // namespace wf
