// Pickups, hazards, generators and the exit.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"
#include "platform/physics/Physics.h"
#include "progress/GameManager.h"
#include "progress/ProgressStore.h"
#include "resources/Exit.h"
#include "resources/UnitsChanger.h"
#include "resources/UnitsGenerator.h"

namespace wf {
namespace {

// Drives the objects a ship touches or carries, and checks what they do to its tanks. The fixture
// builds a bare ship in an empty host, and the tests call the trigger handlers themselves with the
// ship's collider, so the number of contacts is exact. Units move between the ship's tank and a
// pickup according to their tractions, a generator fills a tank over real time, and the exit turns
// the player's stars into stored progress.
class Pickups : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGameTypes();
    ProgressStore::ResetCaches();
    // The haptics backend is global and outlives the test, so the former one is kept for TearDown
    // to put back.
    previous = Haptics::SetBackend(std::make_shared<RecordingHaptics>());
    ship = host.runtime().CreateObject("Ship");
    ship->tag = "Player";
    shipCollider = ship->AddComponent<CircleCollider2D>();
  }
  void TearDown() override { Haptics::SetBackend(previous); }

  /// A plain tank on the ship (not a player tank: no haptics or HUD involved).
  Tank* ShipTank(UnitType type, int traction, int quantity, int volume = 100) {
    Tank* t = ship->AddComponent<Tank>();
    t->UnitType = type;
    t->Traction = traction;
    t->Quantity = quantity;
    t->Volume = volume;
    return t;
  }
  UnitsChanger* Pickup(UnitType type, int traction, int quantity, bool disappearing = true) {
    GameObject* go = host.runtime().CreateObject("Pickup");
    go->AddComponent<CircleCollider2D>()->isTrigger = true;
    auto* p = go->AddComponent<UnitsChanger>();
    p->UnitType = type;
    p->Traction = traction;
    p->Quantity = quantity;
    p->Disappearing = disappearing;
    return p;
  }

  // The host's runtime owns the ship, so the raw pointers below are good only while this host
  // lives.
  HeadlessHost host;
  std::shared_ptr<IHapticsBackend> previous;
  GameObject* ship = nullptr;
  CircleCollider2D* shipCollider = nullptr;
};

TEST_F(Pickups, UnitsFlowToTheHigherTractionUpToTheDifference) {
  struct Case {
    const char* what;
    int shipTraction, shipQuantity;
    int pickupTraction, pickupQuantity;
    int contacts;
    int shipAfter, pickupAfter;
    bool pickupHidden;
  };
  // A contact moves the least of three amounts: what the giver holds, the room left in the
  // receiver and the traction difference. With ship 40 of 100, pickup 30 and tractions 20 and 0,
  // that is min(30, 60, 20) = 20; a second contact moves the last 10. The pickup hides once the
  // giving side is empty, and at equal tractions the ship counts as that side.
  const Case cases[] = {
      {"room for 5", 20, 95, 0, 30, 1, 100, 25, false},
      {"traction difference 20", 20, 40, 0, 30, 1, 60, 10, false},
      {"second contact empties it", 20, 40, 0, 30, 2, 70, 0, true},
      {"drain takes the whole ship tank", 5, 7, 15, 0, 1, 0, 7, true},
      {"a full drain accepts nothing", 5, 7, 15, 100, 1, 7, 100, false},
      {"equal tractions move nothing", 5, 7, 5, 30, 1, 7, 30, false},
      {"equal tractions, ship empty: hides", 5, 0, 5, 30, 1, 0, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Tank* t : ship->GetComponents<Tank>()) Destroy(t);
    // The frame between destroying the old tanks and adding the new one keeps a tank of the
    // previous case from taking part in this contact.
    host.Step(1);
    Tank* mine = ShipTank(UnitType::Fuel, c.shipTraction, c.shipQuantity);
    UnitsChanger* pickup = Pickup(UnitType::Fuel, c.pickupTraction, c.pickupQuantity);
    for (int i = 0; i < c.contacts; ++i) pickup->OnTriggerEnter2D(*shipCollider);
    EXPECT_EQ(mine->Quantity, c.shipAfter);
    EXPECT_EQ(pickup->Quantity, c.pickupAfter);
    EXPECT_EQ(!pickup->gameObject().activeSelf(), c.pickupHidden);
  }
}

TEST_F(Pickups, AContactWithoutATankOfTheTypeChangesNothing) {
  ShipTank(UnitType::Fuel, 20, 0);
  UnitsChanger* stars = Pickup(UnitType::Stars, 0, 0);  // empty: would hide on any real contact
  stars->OnTriggerEnter2D(*shipCollider);
  EXPECT_TRUE(stars->gameObject().activeSelf());
}

TEST_F(Pickups, AGeneratorAddsOnTheWallClockWhileGameTimeIsSlowed) {
  Tank* tank = ShipTank(UnitType::Health, 0, 0, 1000);
  auto* gen = ship->AddComponent<UnitsGenerator>();
  gen->UnitType = UnitType::Health;
  gen->frequency = 1000;
  gen->value = 1;
  gen->Awake();  // finds the tank added after it
  // At this scale a second of real time is only 0.1 s of game time, so a generator that counted
  // game time would miss the additions expected below.
  Time::SetTimeScale(0.1f);
  host.Step(1);
  EXPECT_EQ(tank->Quantity, 1) << "the first frame adds at once";
  // Stops just short of the 1000 ms period; the next 0.1 s crosses it.
  host.StepSeconds(0.95);
  EXPECT_EQ(tank->Quantity, 1);
  host.StepSeconds(0.1);
  EXPECT_EQ(tank->Quantity, 2);
  // This ends 4.25 s after the first addition: four more periods fit, giving 1 + 4 = 5, with 0.25
  // s to spare for the drift.
  host.StepSeconds(3.2);  // each period starts at the frame that added, so periods drift by up to a frame
  EXPECT_EQ(tank->Quantity, 5);
  // The time scale is static state and would slow the tests that follow.
  Time::SetTimeScale(1);
}

TEST_F(Pickups, TheExitTakesOnlyThePlayer) {
  PlayerTank* stars = ship->AddComponent<PlayerTank>();
  stars->UnitType = UnitType::Stars;
  stars->Volume = 3;
  stars->Quantity = 0;
  stars->Initial = 2;
  // Awake is called by hand once the fields are set, so that Initial 2 goes into the empty tank of
  // Volume 3. Those 2 stars are what the exit stores below.
  stars->Awake();
  GameObject* exitGo = host.runtime().CreateObject("Exit");
  auto* exit = exitGo->AddComponent<Exit>();
  GameObject* rock = host.runtime().CreateObject("Rock");
  rock->tag = "Static object";
  exit->OnTriggerEnter2D(*rock->AddComponent<CircleCollider2D>());
  // No manager yet means that the rock didn't finish the level.
  EXPECT_FALSE(GameManager::HasInstance());
  EXPECT_TRUE(rock->activeSelf());

  exit->OnTriggerEnter2D(*shipCollider);
  EXPECT_FALSE(ship->activeSelf());
  ASSERT_TRUE(GameManager::HasInstance());
  // No level scene is loaded here, so the level is taken from the manager rather than written out
  // as a literal.
  const LevelId& level = GameManager::instance()->LevelId();
  EXPECT_EQ(Prefs::GetInt("player.stars." + level.ToString()), 2);
  EXPECT_EQ(Prefs::GetString("progress.levels.passed"), level.ToString());
}

}  // namespace
}  // namespace wf
