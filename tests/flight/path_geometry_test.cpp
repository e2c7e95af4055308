// Where a guide path lays the homing and leading points beside the ship.
#include "FlightWorld.h"

namespace wf::test {
namespace {

const Path::Points kLine{{0, 0}, {10, 0}, {20, 0}};

TEST(PathGeometry, HomingAndLeadingPointsBesideTheShip) {
  struct Case {
    const char* what;
    Path::Points path;
    Vector2 ship, velocity;
    bool reversed;
    std::vector<Vector2> expect;
  } cases[] = {
      {"forwards, moving forwards", kLine, {9, 3}, {1, 0}, false, {{9, 0}, {12, 3}}},
      {"forwards, moving back", kLine, {9, 3}, {-1, 0}, false, {{9, 0}, {6, 3}}},
      {"forwards, at rest", kLine, {9, 3}, {0, 0}, false, {{9, 0}, {12, 3}}},
      {"forwards, moving across", kLine, {9, 3}, {0, -1}, false, {{9, 0}, {12, 3}}},
      {"backwards, moving back", kLine, {9, 3}, {-1, 0}, true, {{9, 0}, {6, 3}}},
      {"backwards, moving forwards", kLine, {9, 3}, {1, 0}, true, {{9, 0}, {12, 3}}},
      {"below the line", kLine, {11, -2}, {1, 0}, false, {{11, 0}, {13, -2}}},
      {"near the first point", kLine, {1, 2}, {1, 0}, false, {{0, 0}}},
      {"near the last point", kLine, {19, 2}, {1, 0}, false, {{20, 0}}},
      {"near the first point, backwards", kLine, {-3, 1}, {-1, 0}, true, {{0, 0}}},
      {"near the last point, backwards", kLine, {25, 1}, {1, 0}, true, {{20, 0}}},
      {"on the line", kLine, {9, 0}, {1, 0}, false, {{9, 0}, {9, 0}}},
      // The next point skips a neighbour closer than 0.1: the line runs to
      // (20, 3), so the homing point lies off the x axis.
      {"skips points closer than 0.1", {{0, 0}, {10, 0}, {10.05f, 0.05f}, {20, 3}}, {10, -2}, {1, 0}, false,
       {{9.4495413f, -0.1651376f}, {11.8348624f, -1.4495413f}}},
  };
  for (const Case& c : cases) {
    PathForcePoints got = Path::GetForcePoints(c.path, c.ship, c.velocity, c.reversed);
    ASSERT_EQ(got.size(), static_cast<int>(c.expect.size())) << c.what;
    for (int i = 0; i < got.size(); ++i) ExpectNear(got[i], c.expect[static_cast<size_t>(i)], 1e-4f, c.what);
  }
}

TEST(PathGeometry, ClosestIndexNextPointAndEnds) {
  EXPECT_EQ(Path::GetClosestPointIndex(kLine, {9, 3}), 1);
  EXPECT_EQ(Path::GetClosestPointIndex(kLine, {5, 1}), 0) << "a tie goes to the lower index";
  EXPECT_EQ(Path::GetClosestPointIndex(kLine, {15, -1}), 1);

  const Path::Points close{{0, 0}, {10, 0}, {10.05f, 0}, {20, 0}};
  EXPECT_EQ(Path::GetNextPoint(close, 1, false), Vector2(20, 0));
  EXPECT_EQ(Path::GetNextPoint(close, 2, true), Vector2(0, 0)) << "(10, 0) is closer than 0.1 going back";
  EXPECT_EQ(Path::GetNextPoint(kLine, 1, true), Vector2(0, 0));
  EXPECT_EQ(Path::GetNextPoint(kLine, 2, false), Vector2(20, 0)) << "at the end the point itself";
  const Path::Points bunchedEnd{{0, 0}, {10, 0}, {10.02f, 0}, {10.04f, 0}};
  EXPECT_EQ(Path::GetNextPoint(bunchedEnd, 1, false), Vector2(10.04f, 0)) << "the end, though closer than 0.1";

  struct Ends {
    int index;
    bool reversed, last, first;
  } ends[] = {{0, false, false, true}, {2, false, true, false}, {0, true, true, false},
              {2, true, false, true},  {1, false, false, false}, {1, true, false, false}};
  for (const Ends& e : ends) {
    EXPECT_EQ(Path::IsLastPoint(kLine, e.index, e.reversed), e.last) << e.index << e.reversed;
    EXPECT_EQ(Path::IsFirstPoint(kLine, e.index, e.reversed), e.first) << e.index << e.reversed;
  }
}

TEST(PathGeometry, CloseEnoughForAccelerationWithinOneAndAHalfUnits) {
  struct Case {
    Path::Points path;
    Vector2 ship;
    bool expect;
  } cases[] = {
      {kLine, {9, 1.5f}, true},
      {kLine, {9, 1.500001f}, false},
      {kLine, {9, -1.5f}, true},
      {kLine, {11, 0}, true},
      // The homing point is the world origin: never close enough.
      {{{-10, 0}, {0, 0}, {10, 0}}, {0, 1}, false},
      {{{-10, 0}, {0, 0}, {10, 0}}, {0.5f, 1}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Path::IsCloseEnoughForAcceleration(c.ship, {1, 0}, c.path), c.expect) << c.ship.x << "," << c.ship.y;
}

}  // namespace
}  // namespace wf::test
