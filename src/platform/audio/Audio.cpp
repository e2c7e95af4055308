// The audio entry points and the master switches.
#include "platform/audio/Audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "platform/audio/Device.h"
#include "platform/core/Log.h"
#include "platform/libs/MediaLibs.h"
#include "platform/scene/Runtime.h"

namespace fs = std::filesystem;

namespace wf {

namespace {

struct State {
  std::shared_ptr<IAudioBackend> backend;
  std::string folder;
  std::string music;
  bool soundOn = true;
  bool musicOn = true;
  std::set<std::string> reported;  // names without a file, reported once
  // Files found for names, for the folder and content root they were found
  // in: a sound played again is not looked for on disk again (nor are its
  // paths built again, which allocates).
  std::vector<std::pair<std::string, std::string>> found;
  std::string foundFolder, foundRoot;
  std::vector<std::string> loadAhead;  // effects decoded when a device opens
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

// The file of `name`, reporting a missing one once per name (unless told not to).
const std::string& Resolve(const std::string& name, bool report = true) {
  State& s = S();
  Runtime* rt = Runtime::Current();
  static const std::string kNone;
  const std::string& root = rt ? rt->contentRoot() : kNone;
  if (s.foundFolder != s.folder || s.foundRoot != root) {
    s.found.clear();
    s.foundFolder = s.folder;
    s.foundRoot = root;
  }
  for (const auto& [n, file] : s.found)
    if (n == name) return file;
  std::string file = Audio::FileOf(name);
  if (file.empty()) {
    if (report && s.reported.insert(name).second)
      Debug::LogWarning("Audio: no sound file for \"" + name + "\" (.ogg or .wav) in " +
                        (s.folder.empty() ? std::string("Assets/Audio") : s.folder));
    return kNone;
  }
  s.found.emplace_back(name, std::move(file));
  return s.found.back().second;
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

// The music decoder's library opens beside the game, not inside its first
// frame. The browser build has its sound library linked in, and no threads.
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
  std::string error;
  b = OpenDeviceAudio(error);
  if (!b) {
    Debug::Log("Audio: " + error + "; the game is silent");
    b = std::make_shared<SilentAudio>();
  }
  for (const std::string& name : S().loadAhead)
    if (const std::string& file = Resolve(name, false); !file.empty()) b->LoadEffect(name, file);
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

void Audio::LoadEffect(const std::string& name) {
  State& s = S();
  if (std::find(s.loadAhead.begin(), s.loadAhead.end(), name) != s.loadAhead.end()) return;
  s.loadAhead.push_back(name);
  // Not now while nothing is open or the library is still opening: Initialize does it.
  if (!s.backend || s.starting) return;
  if (const std::string& file = Resolve(name, false); !file.empty()) s.backend->LoadEffect(name, file);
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

}  // namespace wf
