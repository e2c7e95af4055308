// End to end in the slingshot sandbox: a scripted pull down and to the left
// flings the ship up and to the right, through the engine and the force driver,
// and the fuel is paid.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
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

}  // namespace
}  // namespace wf::test
