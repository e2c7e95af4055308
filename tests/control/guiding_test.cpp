// The guiding control: the pull towards the guide, the guiding events of a held
// pointer, the engine paying the pull with fuel only while guiding lasts, and a
// listener that goes away with its component.
#include <gtest/gtest.h>

#include <vector>

#include "control/GuidingDetectors.h"
#include "control/GuidingForceProcessor.h"
#include "control/IIntroPopup.h"
#include "flight/Engine.h"
#include "flight/ForcePoint.h"
#include "flight/ForcesController.h"
#include "platform/physics/Physics.h"
#include "resources/Tank.h"
#include "tests/control/ControlWorld.h"

namespace wf::test {
namespace {

using Kind = PointerEvent::Kind;

struct Guiding : ControlWorld {
  Guiding() {
    host.runtime().physics().SetGravity(Vector2(0, 0));
    GameObject* go = host.runtime().CreateObject("Guiding");
    detector = go->AddComponent<MouseGuidingDetector>();
    processor = go->AddComponent<GuidingForceProcessor>();
    guides = BaseGuidingDetector::OnGuiding.Subscribe([this](GuidingData d) { sent.push_back(d); });
    stops = BaseGuidingDetector::OnGuidingStopped.Subscribe([this] { ++stopped; });
  }
  MouseGuidingDetector* detector;
  GuidingForceProcessor* processor;
  std::vector<GuidingData> sent;
  int stopped = 0;
  Subscription guides, stops;
};

TEST_F(Guiding, ThePullGrowsWithTheDistanceAndTheTimeHeld) {
  struct Case {
    Vector2 guide, ship;
    double ms;
    float power;
    Vector2 force;
  };
  const Case cases[] = {
      {{1, 0}, {0, 0}, 5, 100, {500, 0}},   {{1, 0}, {0, 0}, 10, 100, {1000, 0}},  // twice as long, twice the pull
      {{2, 1}, {2, 3}, 5, 100, {0, -1000}}, {{4, 5}, {1, 1}, 1000, 0.01f, {30, 40}},
      {{1, 0}, {0, 0}, 0, 100, {0, 0}},  // just pressed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ms << " ms, power " << c.power);
    processor->ForcePower = c.power;
    BaseGuidingDetector::OnGuiding.Invoke({c.guide, c.ms});
    EXPECT_TRUE(processor->isGuiding);
    ExpectNear(processor->GetGuidingForce(c.ship), c.force, 1e-3f);
  }
}

TEST_F(Guiding, AHeldPointerGuidesEveryFrameAndTheReleaseStopsIt) {
  const Vector2 guide(1.5f, -2);
  Send(Kind::MouseDown, Screen(guide));
  ASSERT_EQ(sent.size(), 1u) << "the press frame already guides";
  EXPECT_EQ(sent[0].Duration, 0) << "held for no time yet, so no pull";
  ExpectNear(sent[0].Position, guide, 1e-4f);
  EXPECT_TRUE(detector->isGuiding);

  Send(Kind::MouseMove, Screen({-1, 1}));
  Send(Kind::MouseMove, Screen({-1, 1}));
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_NEAR(sent[2].Duration, 2 * kFrameMs, 1e-3);
  ExpectNear(processor->latestGuidingData.Position, {-1, 1}, 1e-4f);

  Send(Kind::MouseUp, Screen({2, 2}));
  EXPECT_EQ(sent.size(), 3u) << "no guide in the release frame";
  EXPECT_EQ(stopped, 1);
  EXPECT_FALSE(detector->isGuiding);
  EXPECT_FALSE(processor->isGuiding);
  ExpectNear(processor->latestGuidingData.Position, {-1, 1}, 1e-4f, "the last guide is kept");

  // A press and a release in one frame end without a guide.
  host.Queue({Kind::MouseDown, 0, Screen(guide)});
  host.Queue({Kind::MouseUp, 0, Screen(guide)});
  host.Step();
  EXPECT_EQ(sent.size(), 3u);
  EXPECT_EQ(stopped, 2);
}

// A card that blocks the controls while its object is active, as a level's
// hint does.
struct Card : Component, IIntroPopup {};

TEST_F(Guiding, APressWhileACardIsOpenDoesNotGuide) {
  GameObject* card = host.runtime().CreateObject("Card");
  card->AddComponent<Card>();
  GameObject* go = host.runtime().CreateObject("Guiding behind a card");
  auto* blocked = go->AddComponent<MouseGuidingDetector>();
  host.runtime().Destroy(&detector->gameObject());  // only the new detector listens to the pointer
  host.Step();
  sent.clear();

  Send(Kind::MouseDown, Screen({1, 1}));  // the tap on the card's button
  Send(Kind::MouseMove, Screen({1, 1}));
  EXPECT_FALSE(blocked->isGuiding);
  EXPECT_TRUE(sent.empty()) << "no guide while the card is open";
  card->SetActive(false);  // the card closes at the release
  Send(Kind::MouseUp, Screen({1, 1}));
  Send(Kind::MouseMove, Screen({1, 1}));
  EXPECT_TRUE(sent.empty());

  Send(Kind::MouseDown, Screen({1, 1}));
  EXPECT_TRUE(blocked->isGuiding) << "with the card closed a press guides again";
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Guiding, TheEnginePaysThePullWithFuelOnlyWhileGuiding) {
  GameObject* forces = host.runtime().CreateObject("Forces");
  forces->AddComponent<ForcesController>();
  GameObject* ship = host.runtime().CreateObject("Ship");
  ship->tag = "Player";
  auto* body = ship->AddComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  ship->AddComponent<ForcePoint>();
  auto* engine = ship->AddComponent<Engine>();
  engine->FuelConsumptionRatio = 10;
  auto* tank = ship->AddComponent<Tank>();
  tank->Quantity = 100;
  processor->ForcePower = 0.2f;  // 3 units away: 60 force units, 6 fuel, after 100 ms
  host.Step();                   // every Start

  Send(Kind::MouseDown, Screen({3, 0}));
  EXPECT_EQ(tank->Quantity, 100) << "the first pull is zero";
  Send(Kind::MouseMove, Screen({3, 0}));
  Send(Kind::MouseMove, Screen({3, 0}));
  const int afterHold = tank->Quantity;
  EXPECT_LT(afterHold, 100);
  EXPECT_GT(body->velocity().x, 0) << "pulled towards the guide";
  EXPECT_NEAR(body->velocity().y, 0, 1e-4f);

  Send(Kind::MouseUp, Screen({3, 0}));
  const int afterRelease = tank->Quantity;
  host.Step(10);
  EXPECT_EQ(tank->Quantity, afterRelease) << "no guiding, no pull, no fuel";
  EXPECT_FALSE(processor->isGuiding);
}

TEST_F(Guiding, ADestroyedProcessorStopsListening) {
  const size_t guiding = BaseGuidingDetector::OnGuiding.listenerCount();
  const size_t stopping = BaseGuidingDetector::OnGuidingStopped.listenerCount();
  host.runtime().Destroy(&processor->gameObject());
  host.Step();
  EXPECT_EQ(BaseGuidingDetector::OnGuiding.listenerCount(), guiding - 1);
  EXPECT_EQ(BaseGuidingDetector::OnGuidingStopped.listenerCount(), stopping - 1);
  BaseGuidingDetector::OnGuiding.Invoke({{1, 1}, 5});  // must not reach the freed processor
  BaseGuidingDetector::OnGuidingStopped.Invoke();
  EXPECT_EQ(stopped, 1);
}

}  // namespace
}  // namespace wf::test
