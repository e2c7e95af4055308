// The game binary as tools use it: the same scene and input twice give the
// same dump, and bad command lines and scenes give their exit codes.
#include <gtest/gtest.h>

#include <random>

#include <filesystem>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A folder of this test's own: tests run in parallel and must not share files.
inline std::string OwnTempDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                              (std::string("wf_") + info->test_suite_name() + "_" + info->name() + "_" +
                               std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  return dir.string();
}


std::string Slurp(const std::string& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int RunGame(const std::string& args) {
  std::string cmd = std::string(WF_GAME_BINARY) + " " + args + " 2>/dev/null >/dev/null";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(GameBinary, SameSceneAndInputTwiceGiveIdenticalDumps) {
  std::string dir = OwnTempDir();
  std::string input = dir + "/input.json";
  std::ofstream(input) << R"({ "events": [ { "frame": 5, "type": "mouse-down", "x": 100, "y": 100 },
                                           { "frame": 9, "type": "mouse-up", "x": 80, "y": 60 } ] })";
  std::string common = "--headless --scene PhysicsSample --frames 150 --input " + input;
  ASSERT_EQ(RunGame(common + " --dump " + dir + "/a.json"), 0);
  ASSERT_EQ(RunGame(common + " --dump " + dir + "/b.json"), 0);
  std::string a = Slurp(dir + "/a.json"), b = Slurp(dir + "/b.json");
  EXPECT_FALSE(a.empty());
  EXPECT_NE(a.find("\"velocity\""), std::string::npos);
  EXPECT_NE(a.find("Assets/Scenes/PhysicsSample.json"), std::string::npos);
  EXPECT_EQ(a, b);
}

TEST(GameBinary, ExitCodes) {
  struct Case {
    const char* args;
    int rc;
  } cases[] = {{"--bogus", 2},
               {"--headless --frames x", 2},
               {"--headless --frame-time 0", 2},
               {"--headless --frames", 2},
               {"--headless --scene NoSuchScene --frames 1", 1},
               {"--headless --scene PhysicsSample --frames 2", 0}};
  for (auto& c : cases) EXPECT_EQ(RunGame(c.args), c.rc) << c.args;
}

}  // namespace
