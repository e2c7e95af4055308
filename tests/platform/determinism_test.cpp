// The game binary as tools use it: the same scene and input twice give the
// same dump, and bad command lines and scenes give their exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/GameBinary.h"

namespace {

using wf::test::OwnTempDir;
using wf::test::RunGame;
using wf::test::Slurp;

TEST(GameBinary, SameSceneAndInputTwiceGiveIdenticalDumps) {
  std::string dir = OwnTempDir();
  std::string input = dir + "/input.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // game reads it. Both events fall well within the 150 frames.
  std::ofstream(input) << R"({ "events": [ { "frame": 5, "type": "mouse-down", "x": 100, "y": 100 },
                                           { "frame": 9, "type": "mouse-up", "x": 80, "y": 60 } ] })";
  std::string common = "--headless --scene PhysicsSample --frames 150 --input " + input;
  ASSERT_EQ(RunGame(common + " --dump " + dir + "/a.json"), 0);
  ASSERT_EQ(RunGame(common + " --dump " + dir + "/b.json"), 0);
  std::string a = Slurp(dir + "/a.json"), b = Slurp(dir + "/b.json");
  // Two empty dumps would also compare equal, so the content is checked first: it must hold
  // velocities and the path of the scene.
  EXPECT_FALSE(a.empty());
  EXPECT_NE(a.find("\"velocity\""), std::string::npos);
  EXPECT_NE(a.find("Assets/Scenes/PhysicsSample.json"), std::string::npos);
  EXPECT_EQ(a, b);
}

// A command line that cannot be parsed gives 2, including a frame time of 0 and an option without
// its value. A valid command line whose scene does not exist gives 1, and a normal run gives 0.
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
