// End to end in the control sandboxes, through the engine and the force
// driver: a scripted slingshot pull, a flick and a held guide move the ship the
// way the player meant and pay for it with fuel.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "control/GuideMarker.h"
#include "control/GuidingForceProcessor.h"
#include "hud/FuelEstimationHUD.h"
#include "platform/host/Hosts.h"
#include "platform/physics/Physics.h"
#include "resources/Tank.h"

namespace wf::test {
namespace {

TEST(SlingshotSandbox, APullDownLeftFlingsTheShipUpRightAndPaysFuel) {
  RegisterGameTypes();
  HeadlessHost::Options o;
  o.contentRoot = WF_SOURCE_ROOT;
  HeadlessHost host(o);
  std::string err;
  ASSERT_TRUE(host.LoadScene("SlingshotSandbox", &err)) << err;
  InputScript script;
  ASSERT_TRUE(InputScript::Load(WF_TEST_DATA "/sling/pull.json", script, err)) << err;
  host.SetInput(script);

  GameObject* ship = FindWithTag("Player");
  ASSERT_NE(ship, nullptr);
  const Vector2 start(ship->transform().position());
  PlayerTank* fuel = FindPlayerTank(UnitType::Fuel);
  ASSERT_NE(fuel, nullptr);

  host.Step(30);  // pressed at frame 10, dragged 200 pixels (2.5 units) by frame 22
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
  EXPECT_EQ(fuel->Quantity, 30) << "nothing is paid before the release";
  host.Step(90);  // released at frame 40
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(fuel->Quantity, 18) << "a kick of 2.5 × 150 = 375 costs 12 at 30 per unit";
  Vector2 moved = Vector2(ship->transform().position()) - start;
  EXPECT_GT(moved.x, 1.0f);
  EXPECT_GT(moved.y, 1.0f);
}

struct Sandbox {
  explicit Sandbox(const char* scene, const char* script) {
    RegisterGameTypes();
    HeadlessHost::Options o;
    o.contentRoot = WF_SOURCE_ROOT;
    host = std::make_unique<HeadlessHost>(o);
    std::string err;
    EXPECT_TRUE(host->LoadScene(scene, &err)) << err;
    InputScript s;
    EXPECT_TRUE(InputScript::Load(std::string(WF_TEST_DATA "/controls/") + script, s, err)) << err;
    host->SetInput(s);
    ship = FindWithTag("Player");
    fuel = FindPlayerTank(UnitType::Fuel);
    start = Vector2(ship->transform().position());
  }
  Vector2 moved() const { return Vector2(ship->transform().position()) - start; }
  std::unique_ptr<HeadlessHost> host;
  GameObject* ship = nullptr;
  PlayerTank* fuel = nullptr;
  Vector2 start;
};

TEST(SwipeSandbox, AFlickUpRightSendsTheShipUpRightAndPaysFuel) {
  Sandbox s("SwipeSandbox", "swipe.json");
  ASSERT_NE(s.fuel, nullptr);
  s.host->Step(15);  // pressed at frame 10, moving up and to the right
  EXPECT_EQ(s.fuel->Quantity, 30);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "a flick does not slow time";
  s.host->Step(60);  // released at frame 16: 300 px each way in 100 ms
  // (3, 3) px/ms × 150 = (450, 450), a kick of 636 that costs 21 at 30 a unit.
  EXPECT_EQ(s.fuel->Quantity, 9);
  EXPECT_GT(s.moved().x, 1.0f);
  EXPECT_NEAR(s.moved().y / s.moved().x, 1, 0.05f) << "along the flick, give or take the black holes";
  EXPECT_FALSE(FindObjectOfType<FuelEstimationHUD>()) << "no kick is prepared, so no estimate";
}

TEST(GuidingSandbox, AHeldGuidePullsTheShipTowardsItUntilTheRelease) {
  Sandbox s("GuidingSandbox", "guide.json");
  ASSERT_NE(s.fuel, nullptr);
  auto* marker = FindObjectOfType<GuideMarker>();
  ASSERT_NE(marker, nullptr);
  s.host->Step(9);
  EXPECT_FALSE(marker->showing());
  s.host->Step(60);  // held up and to the right of the ship since frame 10
  EXPECT_TRUE(marker->showing());
  EXPECT_GT(s.moved().x, 0.2f);
  EXPECT_GT(s.moved().y, 0.2f);
  s.host->Step(61);  // released at frame 130
  EXPECT_FALSE(marker->showing());
  EXPECT_FALSE(FindObjectOfType<GuidingForceProcessor>()->isGuiding);
  const int left = s.fuel->Quantity;
  EXPECT_LT(left, 100) << "a long, far pull burns fuel";
  s.host->Step(30);
  EXPECT_EQ(s.fuel->Quantity, left) << "nothing is paid after the release";
}

TEST(DirectSandbox, APullDownLeftStopsTheShipAndPushesItUpRightForNoFuel) {
  Sandbox s("DirectSandbox", "direct.json");
  ASSERT_NE(s.fuel, nullptr);
  s.host->Step(30);  // pressed at frame 10, dragged 200 pixels down-left by frame 22
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
  s.host->Step(11);  // released at frame 40
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  // 200 pixels at 80 a unit: 2.5 units of pull, 3 units/s each.
  auto* body = s.ship->GetComponent<Rigidbody2D>();
  EXPECT_NEAR(body->velocity().magnitude(), 7.5f, 0.3f);
  EXPECT_NEAR(body->velocity().x / body->velocity().magnitude(), 0.6f, 0.05f);
  EXPECT_GT(body->velocity().y, 0);
  s.host->Step(60);
  EXPECT_EQ(s.fuel->Quantity, 100);
  EXPECT_GT(s.moved().x, 1.0f);
  EXPECT_GT(s.moved().y, 1.0f);
}

}  // namespace
}  // namespace wf::test
