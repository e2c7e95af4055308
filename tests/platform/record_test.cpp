// Recording a play and replaying it: the recorded script reads back exactly,
// and the headless host replays it frame for frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/Hosts.h"
#include "platform/input/Input.h"
#include "tests/platform/GameBinary.h"

namespace wf {
namespace {

using wf::test::OwnTempDir;
using wf::test::RunGame;
using wf::test::Slurp;

/// Notes what the input and the frame time look like in every frame, so that a
/// replay that shifts an event by one frame or uses another frame time shows.
class InputProbe : public Component {
public:
  std::string seen;
  double elapsed = 0;
  void Update() override {
    elapsed += Time::deltaTime();
    std::ostringstream s;
    if (Input::GetMouseButtonDown(0)) s << "down@" << Input::mousePosition().x << "," << Input::mousePosition().y;
    if (Input::GetMouseButtonUp(0)) s << "up";
    if (Input::GetKeyDown(KeyCode::AppBack)) s << "back";
    if (Input::GetKeyDown(KeyCode::Escape)) s << "escape";
    for (int i = 0; i < Input::touchCount(); ++i) {
      Touch t = Input::GetTouch(i);
      s << " t" << t.fingerId << ":" << static_cast<int>(t.phase) << "@" << t.position.x << "," << t.position.y;
    }
    if (!s.str().empty()) seen += std::to_string(Time::frameCount()) + " " + s.str() + ";";
  }
};

using Kind = PointerEvent::Kind;

/// A play of a few frames: events by frame (counted from 1) and frame times
/// that are not all alike, one of them past the runtime's hitch limit.
struct Play {
  std::vector<std::pair<int, PointerEvent>> events{
      {2, {Kind::MouseDown, 0, {100.25f, 640.5f}}},   {3, {Kind::MouseMove, 0, {90.125f, 600}}},
      {3, {Kind::MouseMove, 0, {80.75f, 590.33f}}},   {5, {Kind::MouseUp, 0, {80.75f, 590.33f}}},
      {6, {Kind::TouchDown, 3, {200, 300}}},          {6, {Kind::TouchDown, 7, {500.5f, 900}}},
      {8, {Kind::TouchMove, 7, {510.0625f, 880}}},    {9, {Kind::TouchUp, 3, {200, 300}}},
      {10, {Kind::KeyDown, 0, {}, KeyCode::AppBack}}, {10, {Kind::KeyDown, 0, {}, KeyCode::Escape}},
      {12, {Kind::TouchUp, 7, {510.0625f, 880}}}};
  std::vector<double> frameTimes{1.0 / 60, 0.0171234567891, 0.0333, 0.3,   1.0 / 30, 0.008, 0.02, 0.016666,
                                 0.05,     0.0123,          0.04,   0.017, 1.0 / 60, 0.021};
};

InputScript Record(const Play& play, Runtime* rt = nullptr) {
  InputRecorder rec;
  for (size_t f = 1; f <= play.frameTimes.size(); ++f) {
    for (auto& [frame, e] : play.events)
      if (frame == static_cast<int>(f)) {
        rec.Record(e);
        if (rt) rt->input().Queue(e);
      }
    if (rt) rt->Frame(play.frameTimes[f - 1]);
    rec.EndFrame(play.frameTimes[f - 1]);
  }
  rec.Record({Kind::MouseDown, 0, {1, 1}});  // the window closed before this frame ran
  return rec.script();
}

TEST(InputRecording, ARecordedScriptReadsBackExactly) {
  Play play;
  InputScript recorded = Record(play);
  InputScript back;
  std::string err;
  ASSERT_TRUE(InputScript::Parse(recorded.ToJson(), "recorded.json", back, err)) << err;

  EXPECT_EQ(back.frameTimes, play.frameTimes) << "frame times come back to the bit";
  ASSERT_EQ(back.events.size(), play.events.size()) << "the event of a frame that never ran is left out";
  size_t i = 0;
  for (auto& [frame, e] : back.events) {
    const auto& [wantFrame, want] = play.events[i++];
    EXPECT_EQ(frame, wantFrame) << "event " << i;
    EXPECT_EQ(e.kind, want.kind) << "event " << i << ": order inside a frame is kept";
    EXPECT_EQ(e.fingerId, want.fingerId) << "event " << i;
    EXPECT_EQ(e.position.x, want.position.x) << "event " << i;
    EXPECT_EQ(e.position.y, want.position.y) << "event " << i;
    EXPECT_EQ(e.key, want.key) << "event " << i;
  }
}

TEST(InputRecording, TheHeadlessHostReplaysALivePlayFrameForFrame) {
  Play play;
  auto run = [](const std::function<InputScript(HeadlessHost&)>& drive, InputScript* recorded, std::string& seen) {
    HeadlessHost::Options o;
    o.contentRoot = WF_SOURCE_ROOT;
    HeadlessHost host(o);
    std::string err;
    EXPECT_TRUE(host.LoadScene("PhysicsSample", &err)) << err;
    auto* probe = host.runtime().CreateObject("Probe")->AddComponent<InputProbe>();
    InputScript s = drive(host);
    if (recorded) *recorded = s;
    seen = probe->seen + " elapsed " + std::to_string(probe->elapsed);
    return DumpWorld(host.runtime()).dump();
  };

  // Live: events go to the runtime as the windowed host hands them over, and
  // the recorder takes the same events and frame times.
  InputScript recorded;
  std::string liveSeen, replaySeen;
  std::string live = run([&](HeadlessHost& h) { return Record(play, &h.runtime()); }, &recorded, liveSeen);
  std::string err;
  InputScript script;
  ASSERT_TRUE(InputScript::Parse(recorded.ToJson(), "recorded.json", script, err)) << err;
  std::string replay = run(
      [&](HeadlessHost& h) {
        h.SetInput(script);
        h.Step(static_cast<int>(script.frameTimes.size()));
        return InputScript{};
      },
      nullptr, replaySeen);

  EXPECT_NE(liveSeen.find("down@"), std::string::npos) << liveSeen;
  EXPECT_NE(liveSeen.find(" t7:"), std::string::npos) << liveSeen;
  EXPECT_EQ(replaySeen, liveSeen);
  EXPECT_EQ(replay, live);
}

TEST(InputRecording, AScriptWithFrameTimesReplaysToTheSameDumpAndUsesItsTimes) {
  std::string dir = OwnTempDir();
  InputScript script;
  script.events.emplace(4, PointerEvent{Kind::MouseDown, 0, {120, 400}});
  script.events.emplace(9, PointerEvent{Kind::MouseUp, 0, {90, 380}});
  for (int i = 0; i < 90; ++i) script.frameTimes.push_back(0.01 + 0.0005 * (i % 7) * 7);
  std::string err;
  ASSERT_TRUE(script.Save(dir + "/timed.json", err)) << err;
  InputScript untimed = script;
  untimed.frameTimes.clear();
  ASSERT_TRUE(untimed.Save(dir + "/untimed.json", err)) << err;

  std::string common = "--headless --scene PhysicsSample --store " + dir + "/replay.sqlite ";
  ASSERT_EQ(RunGame(common + "--input " + dir + "/timed.json --dump " + dir + "/a.json"), 0);
  ASSERT_EQ(RunGame(common + "--input " + dir + "/timed.json --dump " + dir + "/b.json"), 0);
  ASSERT_EQ(RunGame(common + "--input " + dir + "/untimed.json --frames 90 --dump " + dir + "/c.json"), 0);
  std::string a = Slurp(dir + "/a.json"), b = Slurp(dir + "/b.json"), c = Slurp(dir + "/c.json");
  EXPECT_NE(a.find("\"velocity\""), std::string::npos);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c) << "the recorded frame times, not the fixed one, drive the replay";
}

TEST(InputRecording, TheWindowedHostWritesItsPlayForTheHeadlessHost) {
  std::string dir = OwnTempDir();
  std::string file = dir + "/recorded.json";
  std::remove(file.c_str());
  ASSERT_EQ(RunGame("--scene PhysicsSample --frames 20 --store " + dir + "/rec.sqlite --record " + file), 0);
  InputScript script;
  std::string err;
  ASSERT_TRUE(InputScript::Load(file, script, err)) << err;
  EXPECT_EQ(script.frameTimes.size(), 20u) << "one frame time per frame that ran";
  EXPECT_EQ(RunGame("--headless --scene PhysicsSample --store " + dir + "/rec.sqlite --input " + file), 0);
  EXPECT_EQ(RunGame("--record"), 2) << "the option needs a file";
}

}  // namespace
TEST(Screenshot, APictureThatCannotBeWrittenEndsTheRunWithExitCode1) {
  // Every way the picture can fail to reach its file: the folder is missing,
  // the path is a folder, the disk is full, the file takes no writes.
  std::string dir = OwnTempDir();
  const std::string common =
      "--headless --scene PhysicsSample --frames 2 --store " + dir + "/shot.sqlite --screenshot ";
  EXPECT_EQ(RunGame(common + dir + "/shot.png"), 0);
  EXPECT_GT(std::filesystem::file_size(dir + "/shot.png"), 100u);
  for (const std::string& path :
       {dir + "/no such folder/shot.png", dir, std::string("/dev/full"), std::string("/proc/version")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(RunGame(common + "'" + path + "'"), 1);
  }
}

}  // namespace wf
