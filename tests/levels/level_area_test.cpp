// The level's area: the declared rectangle when a level has one, else the
// bounds of its content widened by the default margin; a declared area that
// cannot be used is reported and the content's bounds stand in.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "flight/LevelArea.h"
#include "platform/host/Hosts.h"

namespace wf {
namespace {

struct AreaCase {
  const char* name;
  const char* activate;  // the declared area switched on, or none
  WorldRect expected;
  bool warns;
};

class LevelAreas : public ::testing::TestWithParam<AreaCase> {};

TEST_P(LevelAreas, TheAreaOfTheRunningLevel) {
  const AreaCase& c = GetParam();
  RegisterGameTypes();
  HeadlessHost::Options o;
  o.contentRoot = WF_TEST_DATA "/content";
  HeadlessHost host(o);
  std::string err;
  ASSERT_TRUE(host.LoadScene("Area", &err)) << err;
  if (*c.activate)
    for (auto& go : host.runtime().objects())
      if (go->name == c.activate) go->SetActive(true);
  host.Step();
  WorldRect r = LevelArea::Current();
  EXPECT_FLOAT_EQ(r.min.x, c.expected.min.x);
  EXPECT_FLOAT_EQ(r.min.y, c.expected.min.y);
  EXPECT_FLOAT_EQ(r.max.x, c.expected.max.x);
  EXPECT_FLOAT_EQ(r.max.y, c.expected.max.y);
  EXPECT_EQ(host.log().Contains("LevelArea on 'Broken'"), c.warns);
}

// Content: colliders at (-2, 1) and (5, -3), the horizon of a black hole at
// (0, 10) reaching 3, a lane from (-7, 0) to (-7, 4): bounds (-7, -3) to (5, 13).
INSTANTIATE_TEST_SUITE_P(Cases, LevelAreas,
                         ::testing::Values(AreaCase{"ContentBoundsAndMargin", "", {{-13, -9}, {11, 19}}, false},
                                           AreaCase{"Declared", "Declared", {{-4, -7}, {6, 13}}, false},
                                           AreaCase{
                                               "BrokenFallsBackToTheContent", "Broken", {{-13, -9}, {11, 19}}, true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace wf
