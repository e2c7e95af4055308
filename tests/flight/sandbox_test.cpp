// The flight sandbox played headless: the ship is pulled onto the guide path,
// glides along it in the path's direction, and ends in the black hole at its end.
#include "FlightWorld.h"

namespace wf::test {
namespace {

struct Sandbox : ::testing::Test {
  static HeadlessHost::Options Content() {
    HeadlessHost::Options o;
    o.contentRoot = WF_SOURCE_ROOT;
    return o;
  }
  void SetUp() override {
    RegisterGameTypes();
    std::string error;
    ASSERT_TRUE(host.LoadScene("FlightSandbox", &error)) << error;
    ship = FindWithTag("Player");
    ASSERT_NE(ship, nullptr);
    guide = host.runtime().Find("Guide Path")->GetComponent<BezierPath>();
    ASSERT_NE(guide, nullptr);
  }
  HeadlessHost host{Content()};
  GameObject* ship = nullptr;
  BezierPath* guide = nullptr;

  Vector2 At() const { return Vector2(ship->transform().position()); }
  int Closest() const { return Path::GetClosestPointIndex(guide->path()->points(), At()); }
  float DistanceToPath() const {
    return Vector2::Distance(guide->path()->points()[static_cast<size_t>(Closest())], At());
  }
};

TEST_F(Sandbox, TheShipIsPulledOntoTheGuidePathAndGlidesAlongIt) {
  const float startDistance = DistanceToPath();
  const int startIndex = Closest();
  ASSERT_GT(startDistance, 1.0f) << "the ship starts off the path";
  host.StepSeconds(1.0);
  const float settled = DistanceToPath();
  EXPECT_LT(settled, startDistance * 0.5f);
  int index = Closest();
  EXPECT_GT(index, startIndex);
  // Along the path it moves from the first point towards the last, staying close.
  const auto& points = guide->path()->points();
  for (int half = 0; half < 4; ++half) {
    host.StepSeconds(0.5);
    const std::string when = "after " + std::to_string(1.5 + 0.5 * half) + " s";
    EXPECT_LT(DistanceToPath(), 0.75f) << when;
    EXPECT_GT(Closest(), index) << when;
    index = Closest();
    const Vector2 along = points[static_cast<size_t>(index + 1)] - points[static_cast<size_t>(index - 1)];
    EXPECT_GT(Vector2::Dot(ship->GetComponent<Rigidbody2D>()->velocity(), along), 0.0f) << when;
  }
  EXPECT_GT(index, guide->path()->NumPoints() / 3);
}

TEST_F(Sandbox, TheBlackHoleAtThePathsEndCapturesTheShip) {
  auto* hole = host.runtime().Find("Black Hole Large")->GetComponent<BlackHole>();
  ASSERT_NE(hole, nullptr);
  host.StepSeconds(12);
  EXPECT_LT(Vector2::Distance(At(), hole->Position()), hole->EventHorizonRadius);
  host.StepSeconds(3);
  EXPECT_LT(Vector2::Distance(At(), hole->Position()), hole->EventHorizonRadius) << "and keeps it";
}

}  // namespace
}  // namespace wf::test
