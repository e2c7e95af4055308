// Level to level through the victory screen's next button, on its own (see
// LevelToLevel.h); built the same way in an older checkout to time the two
// builds in turn with tools/level_to_level_compare.sh.
//
//   build/bench/level_to_level [rounds, default 5]
// prints the table, then one line "level_to_level ALL REQUEST FRAME" (medians, ms).
#include <cstdlib>

#include "LevelToLevel.h"
#include "app/GameTypes.h"
#include "platform/haptics/Haptics.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  setenv("WF_ANALYTICS_EVENTS_URL", "http://127.0.0.1:9/events", 1);
  setenv("WF_ANALYTICS_PROGRESSION_URL", "http://127.0.0.1:9/progression", 1);
  wf::Haptics::SetBackend(std::make_shared<wf::SilentHaptics>());
  wf::RegisterGameTypes();
  const wf_bench::LevelToLevelTimes t = wf_bench::LevelToLevel(rounds);
  if (!t.ok) return 1;
  wf_bench::PrintLevelToLevel(t, rounds);
  std::printf("level_to_level %.4f %.4f %.4f\n", t.all, t.request, t.frame);
  return 0;
}
