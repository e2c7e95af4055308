// Mutation fuzzer over the scene loader and the input-script reader.
//
// It starts from every file under the given folders (the game's Assets/, the
// tests' data, the mended crashes of fuzz/regressions/), mutates them (numbers
// that do not fit, values of the wrong kind, deep nesting, duplicated and
// removed entries, templates placing themselves, bytes flipped and cut) and
// feeds each result to both readers; a scene that loads is run for a few
// frames, so that what it sets reaches physics, drawing code and game scripts.
//
// Inputs run in a child process. The parent sees a child that dies (a sanitizer
// report, an abort, a signal) or stops moving on (a hang), keeps the input that
// did it in the output folder, and starts a new child. Exit code 0 when no
// input crashed or hung.
//
//   content_fuzzer --corpus Assets --corpus tests/data --corpus fuzz/regressions
//                  --runs 400 --out build/fuzz-findings
//   content_fuzzer ... --minutes 20           a long run
//   content_fuzzer --replay FILE_OR_FOLDER    runs the files as they are, in this process
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/host/Hosts.h"
#include "platform/host/InputScript.h"
#include "platform/scene/Fields.h"
#include "platform/scene/QuickJson.h"
#include "platform/scene/SceneLoader.h"

namespace fs = std::filesystem;
using nlohmann::json;

#if defined(__SANITIZE_ADDRESS__)
// A file that makes the game take gigabytes is a fault like any crash.
extern "C" const char* __asan_default_options() {
  return "hard_rss_limit_mb=3000:max_allocation_size_mb=1500:allocator_may_return_null=0";
}
#endif

namespace {

constexpr size_t kMaxInput = 1 << 20;

struct StartFile {
  std::string path;  // project-relative when under the content root
  std::string text;
  bool isJson = false;
  json doc;
};

// ---- running one input -------------------------------------------------------

class Target {
public:
  explicit Target(const std::string& contentRoot) {
    wf::Debug::SetEcho(false);
    wf::RegisterGameTypes();
    wf::HeadlessHost::Options o;
    o.contentRoot = contentRoot;
    host_ = std::make_unique<wf::HeadlessHost>(o);
    quiet_ = host_->runtime().activeScene().path;
  }

  // Inputs that loaded as a scene or template, and that read as input scripts.
  uint64_t scenes = 0, scripts = 0;

  void Run(const std::string& text) {
    wf::Runtime& rt = host_->runtime();
    host_->log().Clear();
    // The input-script reader, and the script played on whatever is loaded.
    wf::InputScript script;
    std::string err;
    bool isScript = wf::InputScript::Parse(text, "fuzz-input.json", script, err);
    // The quick reader of plain JSON must read whatever it takes exactly as
    // the library does: the same values of the same kinds.
    if (wf::Json quick; wf::ReadPlainJson(text, quick, wf::SceneLimits::kMaxJsonDepth)) {
      json library;
      bool read = true;
      try {
        library = json::parse(text, nullptr, true, /*ignore_comments=*/true);
      } catch (const json::exception&) {
        read = false;
      }
      if (!read || library != quick || library.dump() != quick.dump()) {
        std::fprintf(stderr, "the quick JSON reader took a text %s\n",
                     read ? "and read it otherwise than the library" : "that the library refuses");
        std::abort();
      }
    }
    // The scene loader: a file without "objects" is tried as a template.
    bool loaded = rt.LoadSceneText(text, "Assets/Scenes/Fuzz.json", &err);
    if (!loaded && text.find("\"objects\"") == std::string::npos) {
      std::string wrapped = "{\"objects\": [" + text + "\n]}";
      loaded = rt.LoadSceneText(wrapped, "Assets/Prefabs/Fuzz.json", &err);
    }
    scenes += loaded;
    scripts += isScript;
    if (!loaded && !isScript) return;
    if (isScript) {
      // Only the first frames: a script's far frames would only make it slow.
      wf::InputScript first;
      for (auto& [frame, e] : script.events)
        if (frame <= kFrames) first.events.emplace(frame, e);
      for (size_t i = 0; i < script.frameTimes.size() && i < static_cast<size_t>(kFrames); ++i)
        first.frameTimes.push_back(script.frameTimes[i]);
      host_->SetInput(first);
    } else {
      host_->SetInput({});
    }
    rt.quitRequested = false;
    rt.timeScale = 1;
    host_->Step(kFrames);
    host_->log().Clear();
  }

private:
  static constexpr int kFrames = 12;
  std::unique_ptr<wf::HeadlessHost> host_;
  std::string quiet_;
};

// ---- mutations ------------------------------------------------------------------

const char* const kTokens[] = {"1e999",
                               "-1e999",
                               "1e39",
                               "-3.5e38",
                               "1e300",
                               "1e-320",
                               "18446744073709551615",
                               "18446744073709551616",
                               "-9223372036854775809",
                               "9223372036854775807",
                               "2147483647",
                               "2147483648",
                               "-2147483648",
                               "-2147483649",
                               "4294967296",
                               "-1",
                               "0",
                               "-0.0",
                               "0.0001",
                               "1e9",
                               "1e10",
                               "-1e10",
                               "123456789012345678901234567890",
                               "3",
                               "null",
                               "true",
                               "false",
                               "\"\"",
                               "\"x\"",
                               "[]",
                               "{}",
                               "[0]",
                               "[1, 2]",
                               "[1, 2, 3, 4]",
                               "[0, 0]",
                               "[1e30, 1e30]",
                               "[1e999, 0]",
                               "[0, 0, 0]",
                               "{\"ref\": \"Nobody\"}",
                               "{\"ref\": \"\"}",
                               "{\"prefab\": \"Prefabs/Nope\"}",
                               "\"#ZZZZZZ\"",
                               "\"Dynamic\"",
                               "\"\\u0000\"",
                               "{\"x\": 1}",
                               "{\"x\": \"a\", \"y\": 2}"};
// Values the loader takes but that are odd where they land.
const char* const kOdd[] = {
    "0",      "-1",      "1e-30",  "-1e-30",      "1e8",       "-1e8",           "999999", "-999999", "0.5",
    "100000", "1000000", "[0, 0]", "[1e8, -1e8]", "[0, 0, 0]", "[1e-30, 1e-30]", "true",   "false",   "\"\""};

class Mutator {
public:
  Mutator(const std::vector<StartFile>& startFiles, uint64_t start) : files_(startFiles), rng_(start) {
    for (const StartFile& s : files_)
      if (s.path.rfind("Assets/", 0) == 0 && s.path.ends_with(".json") && s.isJson && s.doc.is_object() &&
          !s.doc.contains("objects"))
        templates_.push_back(s.path.substr(7, s.path.size() - 12));
  }

  std::string Next() {
    const StartFile& base = Pick();
    std::string out;
    if (base.isJson && Chance(4, 5)) {
      out = Structural(base);
      if (Chance(1, 6)) out = Bytes(out);
    } else {
      out = Bytes(base.text);
    }
    if (out.size() > kMaxInput) out.resize(kMaxInput);
    return out;
  }

private:
  bool Chance(unsigned a, unsigned b) { return rng_() % b < a; }
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }
  const StartFile& Pick() { return files_[Below(files_.size())]; }

  // Every value of a document, for picking one.
  static void Collect(json& j, std::vector<json*>& all) {
    std::vector<json*> stack{&j};
    while (!stack.empty()) {
      json* v = stack.back();
      stack.pop_back();
      all.push_back(v);
      if (v->is_array() || v->is_object())
        for (auto& child : *v) stack.push_back(&child);
    }
  }

  std::string Token(std::vector<std::string>& raw) {
    std::string t;
    switch (Below(6)) {
      case 0: {  // deep nesting
        size_t n = 20 + Below(400);
        bool obj = Chance(1, 2);
        for (size_t i = 0; i < n; ++i) t += obj ? "{\"children\": [" : "[";
        t += "{}";
        for (size_t i = 0; i < n; ++i) t += obj ? "]}" : "]";
        break;
      }
      case 1: t = "\"" + std::string(1 + Below(300000), 'a') + "\""; break;
      case 2:
        if (!templates_.empty()) {
          t = "{\"prefab\": \"" + templates_[Below(templates_.size())] + "\"}";
          break;
        }
        [[fallthrough]];
      case 3:
      case 4: t = kOdd[Below(std::size(kOdd))]; break;
      default: t = kTokens[Below(std::size(kTokens))];
    }
    raw.push_back(t);
    return "\x01TOKEN" + std::to_string(raw.size() - 1) + "\x01";
  }

  std::string Structural(const StartFile& base) {
    json doc = base.doc;
    std::vector<std::string> raw;
    size_t n = Chance(2, 3) ? 1 : 1 + Below(4);
    for (size_t m = 0; m < n; ++m) {
      std::vector<json*> all;
      Collect(doc, all);
      json* v = all[Below(all.size())];
      switch (Below(9)) {
        case 0:
        case 1:
        case 2: *v = Token(raw); break;
        case 3:  // a number scaled out of its range
          if (v->is_number()) *v = v->get<double>() * (Chance(1, 2) ? -1e12 : 1e-12);
          else *v = Token(raw);
          break;
        case 4:  // entries duplicated
          if (v->is_array() && !v->empty()) {
            json e = (*v)[Below(v->size())];
            size_t k = 1 + Below(Chance(1, 4) ? 3000 : 20);
            for (size_t i = 0; i < k; ++i) v->push_back(e);
          }
          break;
        case 5:  // an entry or key removed
          if (v->is_array() && !v->empty()) v->erase(Below(v->size()));
          else if (v->is_object() && !v->empty()) {
            auto it = v->begin();
            std::advance(it, static_cast<long>(Below(v->size())));
            v->erase(it);
          }
          break;
        case 6: {  // a value from another file spliced in
          const StartFile& other = Pick();
          if (!other.isJson) break;
          json copy = other.doc;
          std::vector<json*> theirs;
          Collect(copy, theirs);
          json pick = *theirs[Below(theirs.size())];
          if (v->is_object() && Chance(1, 2)) {
            std::vector<json*> keyed;
            for (json* t : theirs)
              if (t->is_object() && !t->empty()) keyed.push_back(t);
            if (!keyed.empty()) {
              json& src = *keyed[Below(keyed.size())];
              auto it = src.begin();
              std::advance(it, static_cast<long>(Below(src.size())));
              (*v)[it.key()] = it.value();
              break;
            }
          }
          *v = pick;
          break;
        }
        case 7:  // the file places itself
          if (v->is_object() && base.path.rfind("Assets/", 0) == 0 && base.path.ends_with(".json"))
            (*v)["children"] = json::array({json{{"prefab", base.path}}});
          break;
        case 8:  // a list entry becomes a deep chain of objects
          if (v->is_array()) {
            json chain = json::object();
            for (size_t i = 0, k = 10 + Below(200); i < k; ++i)
              chain = json{{"name", "n"}, {"children", json::array({chain})}};
            v->push_back(chain);
          }
          break;
      }
    }
    std::string text = doc.dump(Chance(1, 2) ? -1 : 1, ' ', false, json::error_handler_t::replace);
    // Raw tokens (1e999 and the like) cannot live in a parsed document.
    for (size_t i = 0; i < raw.size(); ++i) {
      std::string marker = "\"\\u0001TOKEN" + std::to_string(i) + "\\u0001\"";
      for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + raw[i].size()))
        text.replace(at, marker.size(), raw[i]);
    }
    return text;
  }

  std::string Bytes(std::string t) {
    size_t n = 1 + Below(8);
    for (size_t m = 0; m < n; ++m) {
      switch (Below(6)) {
        case 0:
          if (!t.empty()) t[Below(t.size())] ^= static_cast<char>(1u << Below(8));
          break;
        case 1: {
          std::vector<std::string> raw;
          Token(raw);
          t.insert(Below(t.size() + 1), raw[0]);
          break;
        }
        case 2:
          if (!t.empty()) {
            size_t at = Below(t.size());
            t.erase(at, 1 + Below(std::min<size_t>(64, t.size() - at)));
          }
          break;
        case 3:
          if (!t.empty()) {
            size_t at = Below(t.size()), len = 1 + Below(std::min<size_t>(256, t.size() - at));
            t.insert(Below(t.size() + 1), t.substr(at, len));
          }
          break;
        case 4: {  // a number in the text replaced
          size_t at = t.find_first_of("0123456789", Below(t.size() + 1));
          if (at != std::string::npos) {
            size_t end = t.find_first_not_of("0123456789.eE+-", at);
            t.replace(at, (end == std::string::npos ? t.size() : end) - at, kTokens[Below(22)]);
          }
          break;
        }
        case 5: t.insert(Below(t.size() + 1), std::string(1 + Below(2000), Chance(1, 2) ? '[' : '{')); break;
      }
    }
    return t;
  }

  const std::vector<StartFile>& files_;
  std::mt19937_64 rng_;
  std::vector<std::string> templates_;
};

// ---- the fork server ----------------------------------------------------------

// What a child shares with its parent: the input it is running and a count.
struct Shared {
  std::atomic<uint64_t> done;
  std::atomic<uint64_t> length;
  std::atomic<uint64_t> scenes, scripts;
  char input[kMaxInput];
};

std::vector<StartFile> LoadStartFiles(const std::vector<std::string>& dirs, const std::string& root) {
  std::vector<StartFile> startFiles;
  for (const std::string& d : dirs) {
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_regular_file(d, ec)) files.push_back(d);
    for (fs::recursive_directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && it->file_size() <= 256 * 1024) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::ostringstream ss;
      ss << in.rdbuf();
      StartFile s;
      std::string rel = fs::relative(f, root, ec).generic_string();
      s.path = ec || rel.rfind("..", 0) == 0 ? f.generic_string() : rel;
      s.text = ss.str();
      try {
        s.doc = json::parse(s.text, nullptr, true, true);
        s.isJson = true;
      } catch (const json::exception&) {
      }
      startFiles.push_back(std::move(s));
    }
  }
  return startFiles;
}

// CPU time (user and system) a child process has used so far, seconds.
double ChildCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string Hash(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

int Usage() {
  std::fprintf(stderr,
               "usage: content_fuzzer --corpus DIR... [--runs N] [--minutes M] [--out DIR] [--start N]\n"
               "                      [--hang-seconds S] [--root DIR]\n"
               "       content_fuzzer --replay FILE_OR_DIR... [--root DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> corpus, replay;
  uint64_t runs = 0, start = 1;
  double minutes = 0, hangSeconds = 20;
  std::string out = "fuzz-findings", root = WF_SOURCE_ROOT;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--corpus") corpus.push_back(next());
    else if (a == "--replay") replay.push_back(next());
    else if (a == "--runs") runs = std::stoull(next());
    else if (a == "--minutes") minutes = std::stod(next());
    else if (a == "--out") out = next();
    else if (a == "--start") start = std::stoull(next());
    else if (a == "--hang-seconds") hangSeconds = std::stod(next());
    else if (a == "--root") root = next();
    else return Usage();
  }

  if (!replay.empty()) {
    std::vector<StartFile> files = LoadStartFiles(replay, root);
    Target target(root);
    for (const StartFile& f : files) {
      std::fprintf(stderr, "replay %s\n", f.path.c_str());
      target.Run(f.text);
    }
    std::printf("%zu files replayed\n", files.size());
    return 0;
  }
  if (corpus.empty() || (runs == 0 && minutes <= 0)) return Usage();

  std::vector<StartFile> startFiles = LoadStartFiles(corpus, root);
  if (startFiles.empty()) {
    std::fprintf(stderr, "content_fuzzer: no corpus files\n");
    return 2;
  }
  fs::create_directories(out);
  auto* shared =
      static_cast<Shared*>(mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (shared == MAP_FAILED) return 2;
  shared->scenes = 0;
  shared->scripts = 0;

  using Clock = std::chrono::steady_clock;
  const auto began = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - began).count(); };
  uint64_t tried = 0, crashes = 0, hangs = 0, childStart = start;
  // The corpus itself runs first, unmutated, once per run.
  uint64_t plain = startFiles.size();
  auto budgetLeft = [&] { return (runs == 0 || tried < runs) && (minutes <= 0 || elapsed() < minutes * 60); };

  while (budgetLeft()) {
    shared->done = 0;
    shared->length = 0;
    const uint64_t firstIndex = tried;
    const uint64_t batch = runs ? std::min<uint64_t>(runs - tried, 2000) : 2000;
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      Target target(root);
      Mutator mutator(startFiles, childStart);
      for (uint64_t k = 0; k < batch; ++k) {
        uint64_t index = firstIndex + k;
        std::string input = index < plain ? startFiles[index].text : mutator.Next();
        if (input.size() > kMaxInput) input.resize(kMaxInput);
        std::memcpy(shared->input, input.data(), input.size());
        shared->length = input.size();
        target.Run(input);
        shared->scenes += target.scenes;
        shared->scripts += target.scripts;
        target.scenes = target.scripts = 0;
        shared->done = k + 1;
      }
      std::fflush(nullptr);
      _exit(0);
    }
    uint64_t lastDone = 0;
    auto lastMove = Clock::now();
    double cpuAtMove = ChildCpuSeconds(pid);
    int status = 0;
    bool hung = false;
    for (;;) {
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) break;
      uint64_t d = shared->done;
      if (d != lastDone) lastDone = d, lastMove = Clock::now(), cpuAtMove = ChildCpuSeconds(pid);
      // A hang is an input that takes hangSeconds of the child's own CPU time
      // (a loaded machine slows inputs down without hanging them), or five
      // times that of wall time (an input that sleeps or waits).
      const double stuckWall = std::chrono::duration<double>(Clock::now() - lastMove).count();
      if (ChildCpuSeconds(pid) - cpuAtMove > hangSeconds || stuckWall > 5 * hangSeconds) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        hung = true;
        break;
      }
      if (minutes > 0 && elapsed() > minutes * 60 + hangSeconds) {  // the time is up: stop mid-batch
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        tried += shared->done;
        status = 0;
        goto finished;
      }
      usleep(5000);
    }
    {
      uint64_t done = shared->done;
      bool failed = hung || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
      tried += done + (failed ? 1 : 0);
      if (failed) {
        std::string input(shared->input, shared->length);
        std::string file = out + "/" + (hung ? "hang-" : "crash-") + Hash(input) + ".json";
        std::ofstream(file, std::ios::binary) << input;
        (hung ? hangs : crashes)++;
        std::fprintf(stderr, "content_fuzzer: input %llu %s; kept as %s\n", static_cast<unsigned long long>(tried),
                     hung ? "hung" : "crashed", file.c_str());
      }
      childStart += 7919;
    }
    if (minutes > 0 && (tried / 2000) % 5 == 0)
      std::fprintf(stderr, "content_fuzzer: %.0f s, %llu inputs, %llu crashes, %llu hangs\n", elapsed(),
                   static_cast<unsigned long long>(tried), static_cast<unsigned long long>(crashes),
                   static_cast<unsigned long long>(hangs));
  }
finished:
  std::printf(
      "content_fuzzer: %llu inputs in %.0f s (%llu loaded as a scene or template, %llu read as input scripts), "
      "%llu crashes, %llu hangs\n",
      static_cast<unsigned long long>(tried), elapsed(), static_cast<unsigned long long>(shared->scenes.load()),
      static_cast<unsigned long long>(shared->scripts.load()), static_cast<unsigned long long>(crashes),
      static_cast<unsigned long long>(hangs));
  return crashes + hangs == 0 ? 0 : 1;
}
