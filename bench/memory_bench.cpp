// Peak memory and start-up of the game binary against a bare SDL2 program,
// and against an earlier build of the game when one is given, in interleaved
// rounds (each round runs every program once, in turn), medians:
//   - peak resident memory of Intro/4 headless, 600 frames (what
//     `/usr/bin/time -f %M` prints: the child's ru_maxrss);
//   - exec to `main` and exec to the end of the first frame of
//     `--headless --scene Main --frames 1` (the game's WF_STARTUP_TRACE
//     stamps; the bare program's first present).
//
//   build/bench/memory_bench [rounds, default 15] [--before OTHER_WELLFLIGHT]
//
// The game binary and bare_sdl_start are the ones beside this program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Run {
  long peakKb = 0;
  std::map<std::string, double> stampsMs;  // from just before the exec
};

// Runs `args` quietly with the start-up trace on.
Run Spawn(const std::vector<std::string>& args) {
  Run run;
  char traceFile[] = "/tmp/wf-memory-XXXXXX";
  int fd = mkstemp(traceFile);
  if (fd < 0) return run;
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
  if (posix_spawn(&pid, argvp[0], &actions, nullptr, argvp.data(), envp.data()) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) run.peakKb = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(traceFile);
  std::string name;
  long long stamp = 0;
  while (in >> name >> stamp) run.stampsMs[name] = static_cast<double>(stamp - start) / 1e6;
  unlink(traceFile);
  return run;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Program {
  std::string label, binary;
  bool game = true;
  std::vector<double> peakMb, mainMs, frameMs;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  std::string before;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--before") == 0 && i + 1 < argc) before = argv[++i];
    else rounds = std::max(1, std::atoi(argv[i]));
  }
  char self[4096];
  ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0) return 1;
  self[len] = 0;
  std::string dir(self);
  dir = dir.substr(0, dir.rfind('/'));
  std::vector<Program> programs;
  if (!before.empty()) programs.push_back({"before", before, true, {}, {}, {}});
  programs.push_back({"Wellflight", dir + "/wellflight", true, {}, {}, {}});
  programs.push_back({"bare SDL2", dir + "/bare_sdl_start", false, {}, {}, {}});

  char store[] = "/tmp/wf-memory-store-XXXXXX";
  int fd = mkstemp(store);
  if (fd >= 0) close(fd);
  unlink(store);
  // The game binaries read their content from the source tree.
  if (chdir(WF_SOURCE_ROOT) != 0) return 1;
  for (int r = 0; r < rounds; ++r) {
    for (Program& p : programs) {
      if (p.game) {
        Run level = Spawn({p.binary, "--headless", "--scene", "Assets/Scenes/Levels/Intro/4.json", "--frames", "600",
                           "--store", store});
        Run start = Spawn({p.binary, "--headless", "--scene", "Main", "--frames", "1", "--store", store});
        if (level.peakKb > 0) p.peakMb.push_back(static_cast<double>(level.peakKb) / 1024.0);
        if (start.stampsMs.count("main")) p.mainMs.push_back(start.stampsMs["main"]);
        if (start.stampsMs.count("frames")) p.frameMs.push_back(start.stampsMs["frames"]);
      } else {
        Run bare = Spawn({p.binary});
        if (bare.peakKb > 0) p.peakMb.push_back(static_cast<double>(bare.peakKb) / 1024.0);
        if (bare.stampsMs.count("main")) p.mainMs.push_back(bare.stampsMs["main"]);
        if (bare.stampsMs.count("present")) p.frameMs.push_back(bare.stampsMs["present"]);
      }
    }
  }
  unlink(store);
  const Program& bare = programs.back();
  std::printf("| median of %d interleaved rounds | peak memory, MB | x bare | exec to main, ms | x bare | first frame, "
              "ms | x bare |\n|---|---|---|---|---|---|---|\n",
              rounds);
  for (const Program& p : programs) {
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("| %s | %.1f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", p.label.c_str(), Median(p.peakMb),
                ratio(Median(p.peakMb), Median(bare.peakMb)), Median(p.mainMs),
                ratio(Median(p.mainMs), Median(bare.mainMs)), Median(p.frameMs),
                ratio(Median(p.frameMs), Median(bare.frameMs)));
  }
  return 0;
}
