// Level to level through the victory screen's next button: from the call of
// `VictoryScreenController::StartNextLevel` (what the button calls) on Intro/N
// to the end of the frame that opens Intro/N+1, for N = 1..3, split into the
// request (which saves the new current level, a durable commit of the store)
// and the frame that loads. Shared by alloc_bench and level_to_level, and kept
// to the engine calls an older build has too, so that the same file can be
// built in an old checkout and the two builds timed in turn
// (tools/level_to_level_compare.sh).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "hud/VictoryScreenController.h"
#include "platform/host/Hosts.h"
#include "progress/GameManager.h"

namespace wf_bench {

inline long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline std::unique_ptr<wf::HeadlessHost> OpenScene(const std::string& scene, double frameTime) {
  wf::HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  o.frameTime = frameTime;
  o.keepLog = false;  // as in a window: the benchmarks read no log back
  auto host = std::make_unique<wf::HeadlessHost>(o);
  std::string err;
  if (!host->LoadScene(scene, &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return nullptr;
  }
  return host;
}

// Medians in ms of `rounds` rounds, each Intro/1 to 2, 2 to 3 and 3 to 4.
struct LevelToLevelTimes {
  double perStep[3] = {};
  double all = 0, request = 0, frame = 0;
  bool ok = false;
};

// With WF_LEVEL_MARKS set, a line on stderr (a write(2) call) marks the start
// of each request, of each loading frame and the end of it, outside the timed
// spans, to count the syscalls of each under `strace -e trace=write,fdatasync`.
inline void Mark(const char* what) {
  static const bool marks = std::getenv("WF_LEVEL_MARKS") != nullptr;
  if (marks) std::fprintf(stderr, "mark %s\n", what);
}

inline LevelToLevelTimes LevelToLevel(int rounds) {
  using namespace wf;
  LevelToLevelTimes out;
  auto host = OpenScene("Main", 1.0 / 60.0);
  if (!host) return out;
  host->Step(3);  // the entry scene opens the first level
  const LevelId first(LevelGroup::Intro, "1");
  std::vector<std::vector<double>> ms(3);
  std::vector<double> requests, frames, all;
  for (int r = 0; r < rounds; ++r) {
    if (!GameManager::instance()->StartLevel(first)) {
      std::fprintf(stderr, "level to level: Intro/1 does not open\n");
      return out;
    }
    host->Step(3);
    for (int n = 0; n < 3; ++n) {
      auto* screen = FindObjectOfType<VictoryScreenController>(true);
      const std::string before = host->runtime().activeScene().path;
      if (!screen) {
        std::fprintf(stderr, "level to level: %s has no victory screen\n", before.c_str());
        return out;
      }
      Mark("request");
      const long long t0 = MonotonicNs();
      screen->StartNextLevel();
      const long long t1 = MonotonicNs();
      Mark("frame");
      const long long t2 = MonotonicNs();
      host->Step(1);
      const long long t3 = MonotonicNs();
      Mark("end");
      if (host->runtime().activeScene().path == before) {
        std::fprintf(stderr, "level to level: %s did not give way to the next level\n", before.c_str());
        return out;
      }
      ms[static_cast<size_t>(n)].push_back(static_cast<double>((t1 - t0) + (t3 - t2)) / 1e6);
      requests.push_back(static_cast<double>(t1 - t0) / 1e6);
      frames.push_back(static_cast<double>(t3 - t2) / 1e6);
      host->Step(2);  // the new level's first frames, untimed
    }
  }
  for (int n = 0; n < 3; ++n) {
    out.perStep[n] = Median(ms[static_cast<size_t>(n)]);
    all.insert(all.end(), ms[static_cast<size_t>(n)].begin(), ms[static_cast<size_t>(n)].end());
  }
  out.all = Median(all);
  out.request = Median(requests);
  out.frame = Median(frames);
  out.ok = true;
  return out;
}

inline void PrintLevelToLevel(const LevelToLevelTimes& t, int rounds) {
  if (!t.ok) return;
  std::printf("\n| level to level through the victory screen's next button, median of %d (ms) | |\n|---|---|\n",
              rounds);
  for (int n = 0; n < 3; ++n) std::printf("| Intro/%d to Intro/%d | %.2f |\n", n + 1, n + 2, t.perStep[n]);
  std::printf(
      "| all three | %.2f |\n| of which the request (the save) | %.2f |\n| of which the frame that loads | %.2f |\n",
      t.all, t.request, t.frame);
  std::fflush(stdout);
}

}  // namespace wf_bench
