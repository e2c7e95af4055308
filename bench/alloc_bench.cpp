// Heap allocations of a steady frame, and where the start-up time goes.
//
// Counts every C++ heap allocation (operator new: the game's and the standard
// library's; SDL's own mallocs are outside) over many frames of Intro/4 in
// flight and prints the mean per frame:
//   - one physics step of the flight workload (bench/StepWorkload, 20 holes),
//   - one frame of game logic (input, physics, every Update, tweens, UI layout),
//   - one drawn frame (world and HUD triangle lists through SDL's software
//     renderer at 720 x 1280).
// Then level to level: from the victory screen's next button (the method it
// calls) to the end of the frame that opens the next level, Intro/1 to 2, 2 to
// 3 and 3 to 4, median of the rounds.
// Then it starts the game binary beside it (`wellflight --headless --scene Main
// --frames 1`) and a bare SDL2 program (`bare_sdl_start`: window, renderer, one
// present) several times each and prints the medians of exec to main, store
// open, first scene, first frame and the whole run.
//
//   build/bench/alloc_bench [rounds, default 15]
// With WF_ALLOC_SITES=1 it also prints the call stacks of the allocations it
// counted in the frames (build with debug information to read them).
// This file replaces the global operator new and delete over malloc and free,
// which GCC cannot see through when it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <execinfo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "LevelToLevel.h"
#include "app/GameTypes.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Draw.h"
#include "platform/host/Hosts.h"

extern char** environ;

namespace {

std::atomic<long long> gAllocations{0};

// Call stacks of counted allocations, kept while `gRecording` is on.
constexpr int kSiteDepth = 10, kMaxSites = 20000;
struct Site {
  void* frames[kSiteDepth];
  int depth;
};
Site gSites[kMaxSites];
int gSiteCount = 0;
bool gRecording = false;

void Record() {
  if (!gRecording || gSiteCount >= kMaxSites) return;
  gRecording = false;  // backtrace may allocate on its first call
  Site& s = gSites[gSiteCount++];
  s.depth = backtrace(s.frames, kSiteDepth);
  gRecording = true;
}

}  // namespace

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  Record();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t al = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace wf;

using wf_bench::Median;
using wf_bench::MonotonicNs;

std::unique_ptr<HeadlessHost> Open(const std::string& scene, double frameTime) {
  return wf_bench::OpenScene(scene, frameTime);
}

// Mean allocations per call of `work` over `n` calls, after `warm` calls that
// let buffers grow to their steady size.
template <class F> double PerCall(int warm, int n, F&& work) {
  for (int i = 0; i < warm; ++i) work();
  static const bool sites = std::getenv("WF_ALLOC_SITES") != nullptr;
  gSiteCount = 0;
  gRecording = sites;
  long long before = gAllocations.load();
  for (int i = 0; i < n; ++i) work();
  long long count = gAllocations.load() - before;
  gRecording = false;
  if (sites) {
    // One stack per distinct call chain, most frequent first.
    std::vector<std::pair<int, int>> order;  // count, first index
    std::vector<bool> seen(static_cast<size_t>(gSiteCount));
    for (int i = 0; i < gSiteCount; ++i) {
      if (seen[static_cast<size_t>(i)]) continue;
      int same = 0;
      for (int j = i; j < gSiteCount; ++j)
        if (!seen[static_cast<size_t>(j)] && gSites[j].depth == gSites[i].depth &&
            std::equal(gSites[i].frames, gSites[i].frames + gSites[i].depth, gSites[j].frames)) {
          seen[static_cast<size_t>(j)] = true;
          ++same;
        }
      order.emplace_back(same, i);
    }
    std::sort(order.begin(), order.end(), [](auto a, auto b) { return a.first > b.first; });
    for (size_t k = 0; k < order.size() && k < 60; ++k) {
      std::fprintf(stderr, "---- %.2f per call\n", static_cast<double>(order[k].first) / n);
      const Site& s = gSites[order[k].second];
      backtrace_symbols_fd(s.frames + 1, s.depth - 1, 2);
    }
  }
  return static_cast<double>(count) / n;
}

void Allocations() {
  std::printf("| heap allocations (operator new) | per call |\n|---|---|\n");
  if (auto host = Open("../bench/StepWorkload", 0.02)) {
    int n = 0;
    for (GameObject* go : host->runtime().FindGameObjectsWithTag("Static object"))
      if (n++ >= 20) go->SetActive(false);
    std::printf("| a physics step of the flight workload (20 holes) | %.2f |\n",
                PerCall(50, 300, [&] { host->Step(1); }));
  }
  auto host = Open("Scenes/Levels/Intro/4", 1.0 / 60.0);
  InputScript run;
  std::string err;
  if (!host || !InputScript::Load(WF_SOURCE_ROOT "/tests/data/runs/Intro/4.json", run, err)) {
    std::fprintf(stderr, "Intro/4 or its run does not load: %s\n", err.c_str());
    return;
  }
  host->SetInput(std::move(run));
  host->Step(90);  // past the level's start, the first kick flying
  // No frame should allocate: effects come from pools warmed at load, sounds
  // are decoded when the level's music is asked for, a trail makes room for
  // its points when it starts. A frame that does is counted.
  host->Step(30);
  int allocating = 0;
  const double perFrame = PerCall(0, 300, [&] {
    const long long before = gAllocations.load();
    host->Step(1);
    if (gAllocations.load() != before) ++allocating;
  });
  std::printf("| a frame of Intro/4 in flight, logic | %.2f (%d of 300 frames allocate at all) |\n", perFrame,
              allocating);
  OffscreenFrame frame(720, 1280);
  if (!frame.ok()) {
    std::fprintf(stderr, "no software frame: %s\n", frame.error().c_str());
    return;
  }
  std::printf("| a drawn frame of Intro/4 (720 x 1280, software), outside SDL | %.2f |\n",
              PerCall(10, 60, [&] { frame.Draw(host->runtime()); }));
  std::fflush(stdout);
}

void LevelToLevel(int rounds) { wf_bench::PrintLevelToLevel(wf_bench::LevelToLevel(rounds), rounds); }

// Runs `argv` with the start-up trace on; the trace's stamps as offsets from
// just before the exec, in ms, then the whole run's wall time.
std::vector<double> TraceRun(const std::vector<std::string>& args) {
  char traceFile[] = "/tmp/wf-startup-XXXXXX";
  int fd = mkstemp(traceFile);
  if (fd < 0) return {};
  close(fd);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string("WF_STARTUP_TRACE=") + traceFile);
  env.push_back("SDL_VIDEODRIVER=dummy");
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.push_back("WF_ANALYTICS_EVENTS_URL=http://127.0.0.1:9/e");
  env.push_back("WF_ANALYTICS_PROGRESSION_URL=http://127.0.0.1:9/p");
  std::vector<char*> argvp, envp;
  for (const std::string& a : args) argvp.push_back(const_cast<char*>(a.c_str()));
  argvp.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const long long start = MonotonicNs();
  if (posix_spawn(&pid, argvp[0], &actions, nullptr, argvp.data(), envp.data()) != 0) return {};
  int status = 0;
  waitpid(pid, &status, 0);
  const long long end = MonotonicNs();
  posix_spawn_file_actions_destroy(&actions);
  std::vector<double> out;
  std::ifstream in(traceFile);
  std::string name;
  long long stamp = 0;
  while (in >> name >> stamp) out.push_back(static_cast<double>(stamp - start) / 1e6);
  out.push_back(static_cast<double>(end - start) / 1e6);
  unlink(traceFile);
  return out;
}

void StartUp(int rounds) {
  char self[4096];
  ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0) return;
  self[len] = 0;
  std::string dir(self);
  dir = dir.substr(0, dir.rfind('/'));
  const std::string gameBin = dir + "/wellflight", bare = dir + "/bare_sdl_start";
  char store[] = "/tmp/wf-startup-store-XXXXXX";
  int fd = mkstemp(store);
  if (fd >= 0) close(fd);
  unlink(store);
  // Game stamps: main, store open, first scene, first frame; then the whole run.
  std::vector<std::vector<double>> g(5), b(3);
  for (int r = 0; r < rounds; ++r) {
    std::vector<double> t = TraceRun({gameBin, "--headless", "--scene", "Main", "--frames", "1", "--store", store});
    if (t.size() == 5)
      for (size_t i = 0; i < 5; ++i) g[i].push_back(t[i]);
    std::vector<double> s = TraceRun({bare});
    if (s.size() == 3)
      for (size_t i = 0; i < 3; ++i) b[i].push_back(s[i]);
  }
  unlink(store);
  if (g[0].empty() || b[0].empty()) {
    std::fprintf(stderr, "start-up: %s or %s gave no trace\n", gameBin.c_str(), bare.c_str());
    return;
  }
  std::printf("\n| start-up, headless, median of %d (ms from exec) | Wellflight | bare SDL2 |\n|---|---|---|\n",
              rounds);
  std::printf("| main | %.2f | %.2f |\n", Median(g[0]), Median(b[0]));
  std::printf("| store open | %.2f | |\n", Median(g[1]));
  std::printf("| first scene loaded | %.2f | |\n", Median(g[2]));
  std::printf("| first frame done (bare: first present) | %.2f | %.2f |\n", Median(g[3]), Median(b[1]));
  std::printf("| process ended | %.2f | %.2f |\n", Median(g[4]), Median(b[2]));
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  setenv("WF_ANALYTICS_EVENTS_URL", "http://127.0.0.1:9/events", 1);
  setenv("WF_ANALYTICS_PROGRESSION_URL", "http://127.0.0.1:9/progression", 1);
  Haptics::SetBackend(std::make_shared<SilentHaptics>());
  RegisterGameTypes();
  if (std::getenv("WF_BENCH_ONLY_LEVELS")) {
    LevelToLevel(rounds);
    return 0;
  }
  Allocations();
  LevelToLevel(rounds);
  StartUp(rounds);
  return 0;
}
