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
      {"skips points closer than 0.1",
       {{0, 0}, {10, 0}, {10.05f, 0.05f}, {20, 3}},
       {10, -2},
       {1, 0},
       false,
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
  } ends[] = {{0, false, false, true}, {2, false, true, false},  {0, true, true, false},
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

// A closed square loop, anticlockwise: (0,0) → (10,0) → (10,10) → (0,10) → back
// to (0,0). It has no ends: the next point after the last vertex is the first.
const Path::Points kLoop{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(PathGeometry, AClosedPathCarriesTheShipAcrossItsSeam) {
  struct Case {
    const char* what;
    Path::Points path;
    Vector2 ship, velocity;
    bool reversed;
    std::vector<Vector2> expect;
  } cases[] = {
      // Nearest (0,10), the last vertex: on an open path the end point alone;
      // on the loop the line runs on to (0,0) and the ship is led down it.
      {"last vertex, forwards, moving on", kLoop, {-1, 8}, {0, -1}, false, {{0, 8}, {-1, 7}}},
      {"last vertex, forwards, moving back", kLoop, {-1, 8}, {0, 1}, false, {{0, 8}, {-1, 9}}},
      {"first vertex, forwards", kLoop, {3, -1}, {1, 0}, false, {{3, 0}, {4, -1}}},
      // Backwards the first vertex leads to the last.
      {"first vertex, backwards", kLoop, {-1, 2}, {0, 1}, true, {{0, 2}, {-1, 3}}},
      {"on the seam line", kLoop, {0, 9}, {0, -1}, false, {{0, 9}, {0, 9}}},
  };
  for (const Case& c : cases) {
    PathForcePoints got = Path::GetForcePoints(c.path, c.ship, c.velocity, c.reversed, true);
    ASSERT_EQ(got.size(), static_cast<int>(c.expect.size())) << c.what;
    for (int i = 0; i < got.size(); ++i) ExpectNear(got[i], c.expect[static_cast<size_t>(i)], 1e-4f, c.what);
  }
  // The same list, open: its two ends hold the ship.
  EXPECT_EQ(Path::GetForcePoints(kLoop, {-1, 8}, {0, -1}, false).size(), 1);
  EXPECT_EQ(Path::GetForcePoints(kLoop, {3, -1}, {1, 0}, false).size(), 1);
}

TEST(PathGeometry, NextPointOnAClosedPathWrapsAndStopsShortOfComingRound) {
  struct Case {
    const char* what;
    Path::Points path;
    int index;
    bool reversed;
    Vector2 expect;
  } cases[] = {
      {"last vertex forwards", kLoop, 3, false, {0, 0}},
      {"first vertex backwards", kLoop, 0, true, {0, 10}},
      {"inside, forwards", kLoop, 1, false, {10, 10}},
      // (0,0) lies closer than 0.1 to (0,0.05): skipped across the seam.
      {"skips a close point across the seam", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.05f}}, 4, false, {10, 0}},
      {"skips backwards across the seam", {{0, 0.05f}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0, true, {0, 10}},
      // Every point within 0.1: one step short of coming back to the start.
      {"all bunched", {{0, 0}, {0.01f, 0}, {0.02f, 0}}, 0, false, {0.02f, 0}},
      {"all bunched, backwards", {{0, 0}, {0.01f, 0}, {0.02f, 0}}, 0, true, {0.01f, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Path::GetNextPoint(c.path, c.index, c.reversed, true), c.expect) << c.what;
  for (int i = 0; i < 4; ++i)
    for (bool reversed : {false, true}) {
      EXPECT_FALSE(Path::IsLastPoint(kLoop, i, reversed, true)) << i;
      EXPECT_FALSE(Path::IsFirstPoint(kLoop, i, reversed, true)) << i;
    }
  EXPECT_TRUE(Path::IsLastPoint({{4, 4}}, 0, false, true)) << "a one-point loop is its own end";
}

// A real circle from the path component: the nearest vertex is found on either
// side of the seam at angle 0, and the homing and leading points hug the ring.
TEST(PathGeometry, ACirclePathGuidesOnBothSidesOfItsSeam) {
  RegisterGameTypes();
  HeadlessHost::Options o;
  o.contentRoot = WF_TEST_DATA "/content";
  HeadlessHost host(o);
  GameObject* go = host.runtime().CreateObject("Orbit");
  go->transform().SetPosition(Vector3(2, 1, 0));
  auto* pc = go->AddComponent<BezierPath>();
  pc->circleRadius = 5;
  pc->spacing = 0.25f;
  const PathVertices& loop = *pc->path();
  ASSERT_TRUE(loop.isClosedLoop());
  ASSERT_GT(loop.NumPoints(), 100);
  EXPECT_NEAR(loop.length(), 2 * 3.14159265f * 5, 0.05f);
  for (Vector2 p : loop.points()) EXPECT_NEAR(Vector2::Distance(p, {2, 1}), 5, 0.005f);
  ExpectNear(loop.points().front(), {7, 1}, 1e-4f, "starts right of the centre");
  EXPECT_GT(loop.points()[1].y, 1) << "runs anticlockwise";

  const int last = loop.NumPoints() - 1;
  struct Case {
    const char* what;
    Vector2 ship, velocity;
    int nearest;
    Vector2 homing, leading;
  } cases[] = {
      // Expected: the true circle's nearest point and a step along its tangent.
      {"just above the seam, outside", {7.5f, 1.05f}, {0, 1}, 0, {6.9998f, 1.0455f}, {7.4955f, 1.5502f}},
      {"just below the seam, outside", {7.5f, 0.8f}, {0, 1}, last, {6.9967f, 0.8183f}, {7.5183f, 1.3033f}},
      {"just below the seam, inside, going back", {6.5f, 0.85f}, {0, -1}, last, {6.9972f, 0.8334f}, {6.4834f, 0.3528f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Path::GetClosestPointIndex(loop.points(), c.ship), c.nearest) << c.what;
    PathForcePoints got = Path::GetForcePoints(loop.points(), c.ship, c.velocity, false, true);
    ASSERT_EQ(got.size(), 2) << c.what;
    ExpectNear(got[0], c.homing, 0.02f, c.what);
    ExpectNear(got[1], c.leading, 0.02f, c.what);
    EXPECT_TRUE(Path::IsCloseEnoughForAcceleration(c.ship, c.velocity, loop.points(), true)) << c.what;
  }
}

}  // namespace
}  // namespace wf::test
