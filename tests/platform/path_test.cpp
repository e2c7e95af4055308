// Bézier paths: evenly spaced vertices, one path object per component, world
// positions taken from the transform, and clear errors for broken anchors.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/path/BezierPath.h"

namespace wf::test {
namespace {

// Builds paths from anchors, set by code or read from scene text, and checks the vertices they
// give. Make only fills in the fields; the curve is worked out at the first call of path(), from
// the transform as it stands then, and kept from there on. A test that places the object must do
// so between the two. Point counts follow from length and spacing: a whole number of equal steps
// plus, on an open path, one closing point.
struct Paths : ::testing::Test {
  void SetUp() override { RegisterTestTypes(); }
  HeadlessHost host{TestContent()};

  // The pointer stays owned by the host's runtime. The fields are set after the component is
  // added, which is early enough because the path is not built before it is asked for.
  BezierPath* Make(std::vector<BezierAnchor> anchors, bool closed, float spacing) {
    auto* pc = host.runtime().CreateObject("Path")->AddComponent<BezierPath>();
    pc->anchors = std::move(anchors);
    pc->closed = closed;
    pc->spacing = spacing;
    return pc;
  }
};

TEST_F(Paths, VerticesAreEvenlySpacedAlongTheCurve) {
  struct Case {
    const char* what;
    std::vector<BezierAnchor> anchors;
    bool closed;
    float spacing;
    float length;  // expected curve length, 0: not checked
  } cases[] = {
      {"straight line", {{{0, 0}, {}, {}}, {{10, 0}, {}, {}}}, false, 0.5f, 10},
      {"S bend with given controls", {{{0, 0}, {}, Vector2(4, 6)}, {{10, 0}, Vector2(6, -6), {}}}, false, 0.25f, 0},
      {"closed loop with smooth controls",
       {{{5, 0}, {}, {}}, {{0, 5}, {}, {}}, {{-5, 0}, {}, {}}, {{0, -5}, {}, {}}},
       true,
       0.3f,
       0},
  };
  for (const Case& c : cases) {
    // The reference stays valid because the component keeps the path it has built.
    const PathVertices& p = *Make(c.anchors, c.closed, c.spacing)->path();
    ASSERT_GT(p.NumPoints(), 10) << c.what;
    const auto& pts = p.points();
    // A closed path has as many gaps as points, since the last point leads back to the first; an
    // open one has one gap fewer. The straight line of length 10 at spacing 0.5 has 20 gaps and 21
    // points.
    float step = p.length() / static_cast<float>(c.closed ? pts.size() : pts.size() - 1);
    // The spacing asked for is a goal: the step is adjusted until a whole number fits the length,
    // so 10 percent is allowed.
    EXPECT_NEAR(step, c.spacing, c.spacing * 0.1f) << c.what;
    size_t gaps = c.closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < gaps; ++i) {
      // The remainder matters only on the closed path, where the last gap runs from the last point
      // to point 0.
      float d = Vector2::Distance(pts[i], pts[(i + 1) % pts.size()]);
      // Chords are a little shorter than the arc on bends.
      EXPECT_NEAR(d, step, step * 0.03f) << c.what << " gap " << i;
    }
    // Compared exactly: the ends are the anchors themselves and not points found by stepping along
    // the curve.
    EXPECT_EQ(pts.front(), c.anchors.front().position) << c.what;
    if (!c.closed) {
      EXPECT_EQ(pts.back(), c.anchors.back().position) << c.what;
    }
    if (c.length > 0) {
      EXPECT_NEAR(p.length(), c.length, 1e-3f) << c.what;
    }
  }
}

TEST_F(Paths, TheSamePathObjectAtEveryRequestBuiltFromTheTransformOnce) {
  BezierPath* pc = Make({{{0, 0}, {}, {}}, {{1, 0}, {}, {}}}, false, 0.25f);
  Transform& t = pc->transform();
  t.SetPosition({5, 2, 3});
  t.SetRotation(90);
  t.SetLocalScale({2, 2, 1});
  const PathVertices* first = pc->path().get();
  // Scaling makes the length 2, and 2 / 0.25 gives 8 gaps, so 9 points. Spacing is thus measured
  // in the world; in local units there would be only 5.
  ASSERT_EQ(first->NumPoints(), 9);
  // Local (1, 0), scaled by 2 and turned a quarter, lies 2 units above the object.
  EXPECT_NEAR(first->points().back().x, 5, 1e-5f);
  EXPECT_NEAR(first->points().back().y, 4, 1e-5f);
  // Point 4 of 0 to 8 is the middle, one unit above the object at y 2. Its z is the object's own,
  // as the points themselves are flat.
  Vector3 mid = first->GetPoint(4);
  EXPECT_NEAR(mid.x, 5, 1e-5f);
  EXPECT_NEAR(mid.y, 3, 1e-5f);
  EXPECT_EQ(mid.z, 3);

  t.SetPosition({-50, 0, 0});
  EXPECT_EQ(pc->path().get(), first);
  // A path rebuilt after the move would end at y 2.
  EXPECT_NEAR(pc->path()->points().back().y, 4, 1e-5f) << "the built path does not follow later moves";
}

TEST_F(Paths, DegeneratePathsStillHaveOnePoint) {
  // With no anchors at all the single point is the object's own position.
  BezierPath* none = Make({}, false, 0.1f);
  none->transform().SetPosition({3, 4, 0});
  ASSERT_EQ(none->path()->NumPoints(), 1);
  EXPECT_EQ(none->path()->points()[0], Vector2(3, 4));
  BezierPath* one = Make({{{1, 1}, {}, {}}}, false, 0.1f);
  ASSERT_EQ(one->path()->NumPoints(), 1);
  EXPECT_EQ(one->path()->points()[0], Vector2(1, 1));
  BezierPath* bad = Make({{{0, 0}, {}, {}}, {{1, 0}, {}, {}}}, false, 0);
  // Length 1 at 0.1 is 10 gaps and 11 points; dividing by the 0 itself would give no usable count.
  EXPECT_EQ(bad->path()->NumPoints(), 11) << "a spacing of 0 falls back to 0.1";
  EXPECT_TRUE(host.log().Contains("spacing", LogKind::Warning));
  // Anchors that coincide (smooth controls, given controls on the anchor, a
  // closed loop of them) make a path of no length: one point, no hang.
  BezierPath* same = Make({{{2, 2}, {}, {}}, {{2, 2}, {}, {}}, {{2, 2}, {}, {}}}, false, 0.1f);
  ASSERT_EQ(same->path()->NumPoints(), 1);
  EXPECT_EQ(same->path()->points()[0], Vector2(2, 2));
  EXPECT_EQ(
      Make({{{2, 2}, Vector2(2, 2), Vector2(2, 2)}, {{2, 2}, Vector2(2, 2), {}}}, false, 0.1f)->path()->NumPoints(), 1);
  EXPECT_EQ(Make({{{2, 2}, {}, {}}, {{2, 2}, {}, {}}}, true, 0.1f)->path()->NumPoints(), 1);
  // Two that coincide within a path that goes on are passed through.
  BezierPath* doubled = Make({{{0, 0}, {}, {}}, {{0, 0}, {}, {}}, {{4, 0}, {}, {}}}, false, 0.5f);
  // The doubled anchor adds neither length nor a point: 4 / 0.5 is 8 gaps, so 9 points.
  EXPECT_EQ(doubled->path()->NumPoints(), 9);
  EXPECT_NEAR(doubled->path()->length(), 4, 1e-3f);
}

TEST_F(Paths, ASceneFileGivesAnchorsAndBrokenOnesNameFileObjectAndField) {
  LoadedScene ok;
  std::string err;
  // The scene comes from the text itself; "guide.json" only serves as the name used in errors. The
  // first anchor uses the short form, a bare point, and the second the long form with its own
  // control.
  ASSERT_TRUE(host.runtime().loader().BuildSceneFromText(
      R"({ "objects": [ { "name": "Guide", "components": [ { "type": "BezierPath", "spacing": 0.5,
           "anchors": [ [0, 0], { "anchor": [4, 0], "in": [3, 1] } ] } ] } ] })",
      "guide.json", ok, err))
      << err;
  auto* pc = ok.objects.at(0)->GetComponent<BezierPath>();
  ASSERT_EQ(pc->anchors.size(), 2u);
  EXPECT_EQ(pc->anchors[1].in, Vector2(3, 1));
  // A control left out stays empty instead of becoming (0, 0), which would be a real point that
  // bends the curve.
  EXPECT_FALSE(pc->anchors[1].out.has_value());

  // In turn: not a point, no "anchor" given, a control of the wrong type, and a misspelt key,
  // which is refused and not passed over.
  const char* broken[] = {
      R"([ "here" ])",
      R"([ { "in": [1, 1] } ])",
      R"([ { "anchor": [1, 1], "out": "left" } ])",
      R"([ { "anchor": [1, 1], "outt": [2, 2] } ])",
  };
  for (const char* anchors : broken) {
    // The text around the anchors is well formed in every case, so the failure comes from reading
    // the anchor and not from the JSON syntax.
    std::string text =
        std::string(R"({ "objects": [ { "name": "Guide", "components": [ { "type": "BezierPath", "anchors": )") +
        anchors + "} ] } ] }";
    // A new scene and error for each case, so nothing carries over from the one before.
    LoadedScene out;
    std::string e;
    EXPECT_FALSE(host.runtime().loader().BuildSceneFromText(text, "bad.json", out, e)) << anchors;
    for (const char* m : {"bad.json", "'Guide'", "anchors[0]"}) EXPECT_NE(e.find(m), std::string::npos) << e;
  }
}

}  // namespace
}  // namespace wf::test
