// Trigger contacts, deactivation and the physics layer's safety rules.
#include <gtest/gtest.h>

#include "TestComponents.h"

namespace wf::test {
namespace {

// Flies a ship through a trigger box in a headless world without gravity and checks who is told,
// how often, and what deactivation does to the body. Ship makes a moving circle that already
// carries a Recorder; Gate makes a box with none, so a test that wants the gate's side adds one.
// Tests place both, step the host and then read the counts. SetUp clears Calls() and zeroes
// gravity first, so the velocity given to Ship is the motion the tests reckon with.
struct Physics : ::testing::Test {
  void SetUp() override {
    RegisterTestTypes();
    Calls().clear();
    host.runtime().physics().SetGravity(Vector2(0, 0));
  }
  HeadlessHost host{TestContent()};

  GameObject* Ship(Vector2 at, Vector2 velocity) {
    GameObject* go = host.runtime().CreateObject("Ship");
    go->transform().SetPosition(at);
    go->AddComponent<Rigidbody2D>()->SetVelocity(velocity);
    go->AddComponent<CircleCollider2D>()->radius = 0.25f;
    go->AddComponent<Recorder>();
    return go;
  }
  GameObject* Gate(Vector2 at, Vector2 size) {
    GameObject* go = host.runtime().CreateObject("Gate");
    go->transform().SetPosition(at);
    auto* box = go->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    box->size = size;
    // Comes after the trigger flag and size are set, so the shape is built from their final
    // values.
    box->Rebuild();
    return go;
  }
};

TEST_F(Physics, ATriggerFiresOnceToBothParties) {
  GameObject* ship = Ship({0, 0}, {5, 0});
  GameObject* gate = Gate({2, 0}, {1, 1});
  auto* gateRec = gate->AddComponent<Recorder>();
  host.Step(120);
  auto* shipRec = ship->GetComponent<Recorder>();
  EXPECT_EQ(shipRec->triggers, 1);
  EXPECT_EQ(gateRec->triggers, 1);
  EXPECT_EQ(shipRec->lastOther, "Gate");
  EXPECT_EQ(gateRec->lastOther, "Ship");
  EXPECT_GT(ship->transform().position().x, 5.0f) << "a trigger does not stop the body";
}

TEST_F(Physics, AFastShipThroughAThinTriggerFiresItExactlyOnce) {
  // Sensors get no continuous collision: ship (0.5 wide) and gate (0.1 thick)
  // overlap in some step only while travel per step stays below their summed
  // width. 25 units/s is 0.5 units per step: caught, once.
  GameObject* ship = Ship({-3, 0}, {25, 0});
  GameObject* gate = Gate({0, 0}, {0.1f, 2});
  auto* gateRec = gate->AddComponent<Recorder>();
  host.Step(30);
  EXPECT_EQ(gateRec->triggers, 1);
  EXPECT_EQ(ship->GetComponent<Recorder>()->triggers, 1);
}

TEST_F(Physics, DestroyingAndDeactivatingInsideATriggerCallbackIsSafe) {
  GameObject* ship = Ship({0, 0}, {5, 0});
  GameObject* gate = Gate({1.5f, 0}, {1, 1});
  auto* d = gate->AddComponent<DestroyOnTrigger>();
  // Read through the Ref after stepping: the callback destroys the gate, which leaves the raw
  // pointer dangling.
  Ref<GameObject> gateRef = gate;
  host.Step(60);
  EXPECT_FALSE(gateRef);
  EXPECT_EQ(ship->GetComponent<Recorder>()->triggers, 1);
  (void)d;
}

TEST_F(Physics, DeactivatingAnObjectTakesItsBodyOutOfTheSimulation) {
  GameObject* ship = Ship({0, 0}, {5, 0});
  host.Step(6);
  float x = ship->transform().position().x;
  ship->SetActive(false);
  host.Step(30);
  // Exact equality on purpose: an inactive body may not drift at all.
  EXPECT_EQ(ship->transform().position().x, x);
  ship->SetActive(true);
  host.Step(30);
  EXPECT_GT(ship->transform().position().x, x + 2.0f) << "its velocity is kept";
  // A script move is honoured by the next step.
  ship->transform().SetPosition(Vector3(-10, 0, 0));
  host.Step(1);
  // The script move put the ship at -10; one step at 5 units/s covers far less than the 1 unit
  // allowed here.
  EXPECT_LT(ship->transform().position().x, -9.0f);
}

TEST_F(Physics, ADisabledColliderNeitherTriggersNorIsReported) {
  GameObject* ship = Ship({0, 0}, {5, 0});
  GameObject* gate = Gate({2, 0}, {1, 1});
  gate->GetComponent<BoxCollider2D>()->SetEnabled(false);
  host.Step(120);
  EXPECT_EQ(ship->GetComponent<Recorder>()->triggers, 0);
}

}  // namespace
}  // namespace wf::test
