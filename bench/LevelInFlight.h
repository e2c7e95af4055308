// A level of the game in flight for the benchmarks: loaded headless with its
// winning run as input and played past its start, the first kick flying.
#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameTypes.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"

namespace wf::bench {

inline std::unique_ptr<HeadlessHost> LevelInFlight(const std::string& level, int width = 720, int height = 1280) {
  setenv("WF_ANALYTICS_EVENTS_URL", "http://127.0.0.1:9/events", 1);
  setenv("WF_ANALYTICS_PROGRESSION_URL", "http://127.0.0.1:9/progression", 1);
  Haptics::SetBackend(std::make_shared<SilentHaptics>());
  RegisterGameTypes();
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  o.width = width;
  o.height = height;
  o.keepLog = false;  // as in a window: the benchmarks read no log back
  auto host = std::make_unique<HeadlessHost>(o);
  std::string err;
  InputScript run;
  if (!host->LoadScene("Scenes/Levels/" + level, &err) ||
      !InputScript::Load(std::string(WF_SOURCE_ROOT "/tests/data/runs/") + level + ".json", run, err))
    return nullptr;
  host->SetInput(std::move(run));
  host->Step(90);  // past the level's start, with the first kick flying
  return host;
}

}  // namespace wf::bench
