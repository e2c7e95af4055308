// Collecting animations: a gained unit flies from the ship's screen position to
// its HUD element, stars to the next free slot, and the star row counts the
// landings. Played with the game's own templates on a small level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "hud/LevelStarsUIController.h"
#include "hud/UnitHUD.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"
#include "platform/render/Camera.h"
#include "progress/ProgressStore.h"
#include "resources/Tank.h"
#include "tests/support/GameFixture.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

class CollectingTest : public test::GameTest {
protected:
  void SetUp() override {
    // The Victory level under a level path, with the game's templates.
    HeadlessHost::Options o;
    o.contentRoot =
        MakeContent({{fs::path(WF_TEST_DATA) / "content/Assets/Scenes/Victory.json", "Levels/Intro/2.json"}});
    StartGame(o);
    Open("Scenes/Levels/Intro/2", 0);
    host().StepSeconds(1);  // the fuel tank's fill at load has flown its drop
    ASSERT_TRUE(Flights("FuelCollecting", "Drop").empty());
  }
  GameObject* Obj(const std::string& name) {
    for (auto& go : host().runtime().objects())
      if (go->name == name && !go->destroyed()) return go.get();
    return nullptr;
  }
  /// The flights under way: their sprites, in the order they started.
  std::vector<GameObject*> Flights(const char* templateName, const char* sprite) {
    std::vector<GameObject*> out;
    for (auto& go : host().runtime().objects())
      if (go->name == templateName && !go->destroyed()) out.push_back(&go->transform().Find(sprite)->gameObject());
    return out;
  }
  Vector3 ShipOnScreen() { return Camera::main()->WorldToScreenPoint(Obj("Ship")->transform().position()); }
  static float Distance(Vector3 a, Vector3 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
  // A sprite's last position before it lands lies this close (pixels) to its
  // target; the slots are 70 px apart and the moved icon 360 px away.
  static constexpr float kNear = 10;
};

TEST_F(CollectingTest, StarsFlyToTheSlotsTheyReservedAndTheRowCountsLandings) {
  PlayerTank* stars = FindPlayerTank(UnitType::Stars);
  auto* hud = Obj("Star Row")->GetComponent<StarsHUD>();
  Vector3 slot1 = Obj("Empty 1")->transform().position(), slot2 = Obj("Empty 2")->transform().position();

  stars->Add(1, true);
  host().Step(10);  // the second gain comes while the first star is still on its way
  stars->Add(1, true);
  std::vector<GameObject*> sprites = Flights("StarsCollecting", "Star");
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_LT(Distance(sprites[1]->transform().position(), ShipOnScreen()), 0.01f) << "starts at the ship";
  EXPECT_EQ(hud->Reserved(), 2);
  EXPECT_EQ(hud->Value(), 0);

  // Follow both flights; each sprite's last position before its landing is its slot.
  std::vector<Ref<GameObject>> alive(sprites.begin(), sprites.end());
  std::vector<Vector3> last(2);
  std::vector<int> valueAtLanding;
  for (int frame = 0; frame < 120 && (alive[0] || alive[1]); ++frame) {
    for (size_t i = 0; i < 2; ++i)
      if (alive[i]) last[i] = alive[i]->transform().position();
    bool flying[2] = {static_cast<bool>(alive[0]), static_cast<bool>(alive[1])};
    host().Step(1);
    for (size_t i = 0; i < 2; ++i)
      if (flying[i] && !alive[i]) valueAtLanding.push_back(hud->Value());
  }
  EXPECT_LT(Distance(last[0], slot1), kNear) << "the first star goes to slot 1";
  EXPECT_LT(Distance(last[1], slot2), kNear) << "the second, started before the first landed, to slot 2";
  EXPECT_EQ(valueAtLanding, (std::vector<int>{1, 2})) << "one more landed star at each landing";
  host().Step(1);  // the row redraws from its feeder
  EXPECT_TRUE(Obj("Full 1")->activeSelf());
  EXPECT_TRUE(Obj("Full 2")->activeSelf());
  EXPECT_FALSE(Obj("Full 3")->activeSelf());
}

TEST_F(CollectingTest, FuelFliesFromTheShipWhereverTheCameraIsToWhereTheIconWasAtTheStart) {
  GameObject* icon = FindWithTag("FuelBarIcon");
  Vector3 iconAtStart = icon->transform().position();
  Obj("Main Camera")->transform().SetPosition({3, 2, -10});

  FindPlayerTank(UnitType::Fuel)->Add(5, true);
  std::vector<GameObject*> sprites = Flights("FuelCollecting", "Drop");
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_LT(Distance(sprites[0]->transform().position(), ShipOnScreen()), 0.01f);
  icon->transform().SetPosition(iconAtStart + Vector3{200, -300, 0});  // the flight does not follow

  Ref<GameObject> sprite(sprites[0]);
  Vector3 last;
  for (int frame = 0; frame < 60 && sprite; ++frame) {
    last = sprite->transform().position();
    host().Step(1);
  }
  EXPECT_FALSE(sprite) << "the animation ends with its flight";
  EXPECT_TRUE(Flights("FuelCollecting", "Drop").empty());
  EXPECT_LT(Distance(last, iconAtStart), kNear);
}

TEST_F(CollectingTest, AFlightWithNowhereToGoIsReportedAndLeavesNothingBehind) {
  FindWithTag("FuelBarIcon")->SetActive(false);
  FindPlayerTank(UnitType::Fuel)->Add(5, true);
  host().Step(1);
  EXPECT_TRUE(Flights("FuelCollecting", "Drop").empty());
  EXPECT_TRUE(host().log().Contains("FuelBarIcon", LogKind::Warning));
}

}  // namespace
}  // namespace wf
