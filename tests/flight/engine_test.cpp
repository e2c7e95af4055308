// The ship's engine: what each kick costs, how a kick the fuel cannot cover is
// cut, the empty-tank force, when the fuel bar shakes, and which control
// scheme it serves.
#include <gtest/gtest.h>

#include <set>

#include "app/GameTypes.h"
#include "control/SlingshotForceProcessor.h"
#include "flight/ControlSchemes.h"
#include "flight/Engine.h"
#include "hud/ShakeUIElement.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Fields.h"
#include "resources/Tank.h"

namespace wf::test {
namespace {

/// A fuel tank that records every Add it gets.
class RecordingTank : public Tank {
public:
  std::vector<std::pair<int, bool>> adds;
  int Add(int change, bool runFx) override {
    adds.emplace_back(change, runFx);
    return Tank::Add(change, runFx);
  }
};

/// Stand-ins for the swipe and guiding controls.
class TestSwipe : public Component, public ISwipeForceProcessor {
public:
  std::deque<Vector2> Kicks;
  std::deque<Vector2>& KickQueue() override { return Kicks; }
};
class TestGuiding : public Component, public IGuidingForceProcessor {
public:
  bool isGuiding = false;
  std::vector<Vector2> asked;
  bool IsGuiding() const override { return isGuiding; }
  Vector2 GetGuidingForce(Vector2 p) override {
    asked.push_back(p);
    return {0, 150};
  }
};

class Engines : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGameTypes();
    ComponentRegistry::Global().Register<RecordingTank>("RecordingTank");
    haptics = std::make_shared<RecordingHaptics>();
    previous = Haptics::SetBackend(haptics);
    std::string err;
    ASSERT_TRUE(host.LoadScene("SlingEngine", &err)) << err;
    ship = host.runtime().Find("Ship");
    engine = ship->GetComponent<Engine>();
    tank = ship->GetComponent<RecordingTank>();
    sling = ship->GetComponent<SlingshotForceProcessor>();
    shake = host.runtime().Find("HUD")->transform().Find("Fuel Shake")->gameObject().GetComponent<ShakeUIElement>();
  }
  void TearDown() override { Haptics::SetBackend(previous); }

  /// Effects spawned since the last call.
  int Spawned() {
    int n = 0;
    for (GameObject* go : SceneManager::GetActiveScene().GetRootGameObjects())
      if (go->name == "IncrementFx" && seen.insert(go).second) ++n;
    return n;
  }

  HeadlessHost host{[] {
    HeadlessHost::Options o;
    o.contentRoot = WF_TEST_DATA "/content";
    return o;
  }()};
  std::shared_ptr<RecordingHaptics> haptics;
  std::shared_ptr<IHapticsBackend> previous;
  std::set<GameObject*> seen;
  GameObject* ship = nullptr;
  Engine* engine = nullptr;
  RecordingTank* tank = nullptr;
  SlingshotForceProcessor* sling = nullptr;
  ShakeUIElement* shake = nullptr;
};

void ExpectNear(Vector2 got, Vector2 want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

TEST_F(Engines, EveryQueuedKickIsPaidInOrderAndCutToTheFuelHeld) {
  host.Step();  // Start: the engine finds the slingshot and the tank
  using Adds = std::vector<std::pair<int, bool>>;
  struct Case {
    const char* what;
    int fuel;
    std::vector<Vector2> kicks;
    Vector2 force;  // the step's summed force
    int fuelAfter;
    Adds adds;
    bool shakes;
    int effects;  // effects spawned and haptics played: one per kick with a force
  };
  const Case cases[] = {
      {"349.9 costs 3 and keeps its length", 10, {{349.9f, 0}}, {349.9f, 0}, 7, {{-3, true}}, false, 1},
      {"1000 takes the last fuel", 10, {{0, 1000}}, {0, 1000}, 0, {{-10, true}}, true, 1},
      {"1500 is cut to what 10 units buy", 10, {{900, -1200}}, {600, -800}, 0, {{-10, true}}, true, 1},
      {"99 is free but still reaches the tank", 10, {{-99, 0}}, {-99, 0}, 10, {{0, true}}, false, 1},
      {"a tap's zero kick is free and plays nothing", 10, {{0, 0}}, {0, 0}, 10, {{0, true}}, false, 0},
      {"empty tank: a short kick gets 250", 0, {{3, 4}}, {150, 200}, 0, {}, true, 1},
      {"empty tank: a long kick gets 250", 0, {{0, -5000}}, {0, -250}, 0, {}, true, 1},
      {"empty tank: a zero kick gives nothing", 0, {{0, 0}}, {0, 0}, 0, {}, true, 0},
      {"tank 1: the 250 the cap allows is cut to 100", 1, {{250, 0}}, {100, 0}, 0, {{-1, true}}, true, 1},
      {"two kicks of 600: the second sees 4 units and is cut to 400",
       10,
       {{600, 0}, {0, 600}},
       {600, 400},
       0,
       {{-6, true}, {-4, true}},
       true,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tank->Quantity = c.fuel;
    tank->adds.clear();
    shake->Stop();
    haptics->played.clear();
    Spawned();
    for (Vector2 k : c.kicks) sling->Kicks.push_back(k);

    ExpectNear(engine->Get(), c.force, 1e-3f);
    EXPECT_TRUE(sling->Kicks.empty());
    EXPECT_EQ(tank->Quantity, c.fuelAfter);
    EXPECT_EQ(tank->adds, c.adds);
    EXPECT_EQ(shake->IsShaking(), c.shakes);
    EXPECT_EQ(Spawned(), c.effects);
    EXPECT_EQ(static_cast<int>(haptics->played.size()), c.effects);
  }
  // The effect plays where the ship is.
  sling->Kicks.push_back({500, 0});
  tank->Quantity = 10;
  engine->Get();
  GameObject* fx = nullptr;
  for (GameObject* go : SceneManager::GetActiveScene().GetRootGameObjects())
    if (go->name == "IncrementFx" && !seen.count(go)) fx = go;
  ASSERT_NE(fx, nullptr);
  ExpectNear(Vector2(fx->transform().position()), {2, 3}, 1e-5f);
}

TEST_F(Engines, FuelRulesUseWholeNumbers) {
  host.Step();
  struct Case {
    int fuel, ratio;
    float maxForce;
  } caps[] = {{10, 100, 1000}, {2, 100, 250}, {1, 100, 250}, {0, 100, 250}, {3, 100, 300}, {80, 10, 800}};
  for (const auto& c : caps) {
    tank->Quantity = c.fuel;
    engine->FuelConsumptionRatio = c.ratio;
    EXPECT_EQ(engine->GetMaxForceAvailable(), c.maxForce) << c.fuel << " units at ratio " << c.ratio;
  }
  struct Cost {
    float kick;
    int ratio, fuel;
  } costs[] = {{349.9f, 100, 3}, {99.99f, 100, 0}, {100, 100, 1}, {1000, 100, 10}, {59.7f, 10, 5}, {0, 100, 0}};
  for (const auto& c : costs) {
    engine->FuelConsumptionRatio = c.ratio;
    EXPECT_EQ(engine->GetFuelRequired(c.kick), c.fuel) << c.kick << " at ratio " << c.ratio;
  }
}

TEST_F(Engines, AZeroRatioFromTheSceneIsRaisedToOne) {
  // Every cost divides by the ratio: a scene that sets 0 must not crash the game.
  GameObject* go = host.runtime().CreateObject("Other ship");
  go->SetActive(false);  // so the engine wakes with the value set below
  auto* bad = go->AddComponent<Engine>();
  bad->FuelConsumptionRatio = 0;
  go->SetActive(true);
  EXPECT_EQ(bad->FuelConsumptionRatio, 1);
  EXPECT_TRUE(host.log().Contains("FuelConsumptionRatio 0"));
}

TEST_F(Engines, ServesOneControlSchemeInOrder) {
  GameObject* controls = host.runtime().CreateObject("Controls");
  auto* swipe = controls->AddComponent<TestSwipe>();
  auto* guiding = controls->AddComponent<TestGuiding>();
  host.Step();  // Start: the engine finds all three
  tank->Quantity = 100;
  guiding->isGuiding = true;

  // With a slingshot in the scene the swipe queue and the guiding pull are never spent.
  swipe->Kicks.push_back({0, 300});
  sling->Kicks.push_back({200, 0});
  ExpectNear(engine->Get(), {200, 0}, 1e-4f);
  EXPECT_EQ(swipe->Kicks.size(), 1u);
  EXPECT_TRUE(guiding->asked.empty());
  ExpectNear(engine->Get(), {0, 0}, 0);

  Destroy(sling);
  host.Step();
  ExpectNear(engine->Get(), {0, 300}, 1e-4f);
  EXPECT_TRUE(swipe->Kicks.empty());
  EXPECT_EQ(tank->Quantity, 95);  // 2 for the slingshot kick, 3 for the swipe

  // Without a kick queue, the guiding pull is paid every step while it lasts,
  // asked for at the rigid body's position.
  Destroy(swipe);
  host.Step();
  Vector2 body = ship->GetComponent<Rigidbody2D>()->position();
  ExpectNear(engine->Get(), {0, 150}, 1e-4f);
  ASSERT_EQ(guiding->asked.size(), 1u);
  ExpectNear(guiding->asked[0], body, 1e-5f);
  EXPECT_EQ(tank->Quantity, 94);
  guiding->isGuiding = false;
  ExpectNear(engine->Get(), {0, 0}, 0);
  EXPECT_EQ(guiding->asked.size(), 1u);
}

}  // namespace
}  // namespace wf::test
