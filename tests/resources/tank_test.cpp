// Tanks: clamping, the effect rules, and what a player tank adds to them.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "hud/ShakeUIElement.h"
#include "platform/haptics/Haptics.h"
#include "platform/host/Hosts.h"
#include "platform/scene/Fields.h"
#include "progress/GameManager.h"
#include "resources/Tank.h"
#include "resources/UnitCollectingAnimation.h"

namespace wf {
namespace {

/// Records every Show it gets.
class TestCollectingAnimation : public Component, public IUnitCollectingAnimation {
public:
  // Static, so tests can read it without finding the component that the scene created. It also
  // outlives each test, which is why SetUp clears it.
  static inline std::vector<Vector3> shown;
  void Show(Vector3 unitPosition) override { shown.push_back(unitPosition); }
};

class Tanks : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGameTypes();
    // Registered before the load so that the scene can create the component by its type name.
    ComponentRegistry::Global().Register<TestCollectingAnimation>("TestCollectingAnimation");
    TestCollectingAnimation::shown.clear();
    haptics = std::make_shared<RecordingHaptics>();
    // The recorder must be in place before the scene loads, because the player tanks' initial fill
    // already plays haptics.
    previous = Haptics::SetBackend(haptics);
    std::string err;
    ASSERT_TRUE(host.LoadScene("Tanks", &err)) << err;
  }
  void TearDown() override { Haptics::SetBackend(previous); }

  /// The custom haptics played so far, by the intensity that names them.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (auto& p : haptics->played) {
      float i = p.PeakIntensity();
      // The intensity is sorted into bands rather than compared for equality, so float rounding
      // doesn't matter: a peak of 0.2 falls between 0.15 and 0.25 and reads as "dec".
      out.push_back(i < 0.15f ? "inc" : i < 0.25f ? "dec" : i < 0.35f ? "empty" : "full");
    }
    // Emptying the record makes each call return only what was played since the one before. A call
    // whose result is dropped therefore serves to discard earlier haptics.
    haptics->played.clear();
    return out;
  }
  /// Names of the effects spawned since the last call (objects named "...Fx").
  std::vector<std::string> Spawned() {
    std::vector<std::string> out;
    // Only root objects are looked at. Effects of earlier calls may still be in the scene, so the
    // set of seen objects keeps them from being reported twice.
    for (GameObject* go : SceneManager::GetActiveScene().GetRootGameObjects())
      if (go->name.size() > 2 && go->name.ends_with("Fx") && !seen.count(go)) {
        seen.insert(go);
        out.push_back(go->name);
      }
    return out;
  }
  Tank& PickupTank(int index) {
    // The index follows the order of the tanks on the "Pickup" object, and the cases below rely on
    // it.
    return *host.runtime().Find("Pickup")->GetComponents<Tank>()[static_cast<size_t>(index)];
  }

  // The content root is an option of the host's constructor, so it is filled in by a lambda called
  // on the spot, before SetUp loads the scene.
  HeadlessHost host{[] {
    HeadlessHost::Options o;
    o.contentRoot = WF_TEST_DATA "/content";
    return o;
  }()};
  std::shared_ptr<RecordingHaptics> haptics;
  std::shared_ptr<IHapticsBackend> previous;
  std::set<GameObject*> seen;
};

TEST_F(Tanks, AddClampsAndPlaysTheFirstEffectRuleThatApplies) {
  struct Case {
    int tank;  // 0: all four templates set, 1: only increment and decrement
    int quantity, change;
    bool runFx;
    int real, after;
    std::vector<std::string> fx;
  };
  // The returned change is the quantity after clamping minus the quantity before: 90 + 25 is cut
  // to 100 and returns 10. The full and empty rules look at where the tank ends up and come first;
  // increment and decrement follow the sign of the real change. Tank 1 at 100 with change 0
  // therefore spawns nothing, since it has no full template and nothing moved.
  const Case cases[] = {
      {0, 90, 25, true, 10, 100, {"FullFx"}},
      {1, 90, 25, true, 10, 100, {"IncrementFx"}},  // no full template: falls through
      {0, 5, -8, true, -5, 0, {"EmptyFx"}},
      {1, 5, -8, true, -5, 0, {"DecrementFx"}},
      {0, 100, 0, true, 0, 100, {"FullFx"}},
      {1, 100, 0, true, 0, 100, {}},
      {0, 40, 5, true, 5, 45, {"IncrementFx"}},
      {0, 40, -5, true, -5, 35, {"DecrementFx"}},
      {0, 40, 5, false, 5, 45, {}},
      {0, 130, 0, true, -30, 100, {"FullFx"}},  // overfull before: pulled back into range
      {1, -4, 0, true, 4, 0, {"IncrementFx"}},  // below zero before: pulled up; no empty template
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tank " << c.tank << " quantity " << c.quantity << " change " << c.change);
    Tank& t = PickupTank(c.tank);
    // Written straight to the field, past the clamping in Add, which is how a case can start at
    // 130 or -4.
    t.Quantity = c.quantity;
    // Marks the effects of earlier cases as seen, so that the check below gets only this one's.
    Spawned();
    EXPECT_EQ(t.Add(c.change, c.runFx), c.real);
    EXPECT_EQ(t.Quantity, c.after);
    EXPECT_EQ(Spawned(), c.fx);
  }
}

TEST_F(Tanks, APlayerTankFillsItselfAtCreationWithHapticsButNoEffects) {
  PlayerTank* fuel = FindPlayerTank(UnitType::Fuel);
  ASSERT_NE(fuel, nullptr);
  EXPECT_EQ(fuel->Quantity, 50);  // 40 + Initial 10
  ASSERT_EQ(TestCollectingAnimation::shown.size(), 1u) << "the initial fill flies to the HUD too";
  EXPECT_EQ(Played(), (std::vector<std::string>{"inc"}));
  EXPECT_TRUE(Spawned().empty());
  PlayerTank* stars = FindPlayerTank(UnitType::Stars);
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(stars->Quantity, 0);
}

TEST_F(Tanks, PlayerTankHapticsFollowEveryChangeWhateverRunFxSays) {
  PlayerTank& fuel = *FindPlayerTank(UnitType::Fuel);
  // Drops the haptics of the initial fill; the line below does the same for its animation.
  Played();
  TestCollectingAnimation::shown.clear();
  struct Case {
    int change;
    bool runFx;
    std::vector<std::string> haptics;
    size_t animations;
  };
  // The cases share one tank and depend on their order. It starts at 50 and goes to 51, 100, 100,
  // 40, 0 and 0. Only the two real gains start a collecting animation; reaching or staying at a
  // limit adds a haptic of its own.
  const Case cases[] = {
      {1, false, {"inc"}, 1},   {50, true, {"inc", "full"}, 1},  // 51 + 50 is cut to 100: full after the increase
      {0, true, {"full"}, 0},   {-60, true, {"dec"}, 0},        {-200, false, {"dec", "empty"}, 0},
      {0, false, {"empty"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    fuel.Add(c.change, c.runFx);
    EXPECT_EQ(Played(), c.haptics);
    EXPECT_EQ(TestCollectingAnimation::shown.size(), c.animations);
    TestCollectingAnimation::shown.clear();
  }
}

TEST_F(Tanks, FuelArrivingStopsTheFuelBarShake) {
  auto* shake = host.runtime().Find("HUD")->transform().Find("Fuel Shake")->gameObject().GetComponent<ShakeUIElement>();
  shake->Shake();
  host.Step(2);
  ASSERT_TRUE(shake->IsShaking());
  // The control case: a gain of another type must leave the shake running.
  FindPlayerTank(UnitType::Stars)->Add(1, true);
  EXPECT_TRUE(shake->IsShaking()) << "only fuel stops it";
  FindPlayerTank(UnitType::Fuel)->Add(5, true);
  EXPECT_FALSE(shake->IsShaking());
}

TEST_F(Tanks, OnlyAHealthTankAtZeroHidesTheShipAndRestartsTheLevel) {
  GameObject* ship = host.runtime().Find("Ship");
  // Far more than the tank holds, so it is cut to empty. An empty fuel or stars tank must not end
  // the level.
  FindPlayerTank(UnitType::Fuel)->Add(-1000, true);
  FindPlayerTank(UnitType::Stars)->Add(-5, true);
  EXPECT_TRUE(ship->activeSelf());
  EXPECT_FALSE(GameManager::HasInstance());
  FindPlayerTank(UnitType::Health)->Add(-3, true);
  EXPECT_FALSE(ship->activeSelf());
  ASSERT_TRUE(GameManager::HasInstance());
  host.StepSeconds(0.9);
  // Find doesn't return the hidden ship, so null here means that it hasn't been replaced yet. A
  // reloaded ship would be active and would be found.
  EXPECT_EQ(host.runtime().Find("Ship"), nullptr) << "still the hidden ship of the same load";
  // Brings the wait to 1.1 s, just past the one-second delay that 0.9 s had not reached.
  host.StepSeconds(0.2);
  GameObject* reloaded = host.runtime().Find("Ship");
  ASSERT_NE(reloaded, nullptr) << "the level is loaded again after one second";
  EXPECT_TRUE(reloaded->activeSelf());
}

}  // namespace
}  // namespace wf
