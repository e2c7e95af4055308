// Two hosts alive at once (a tool beside the game, two tests' worlds): each
// object talks to its own runtime, whichever was made last.
#include <gtest/gtest.h>

#include "TestComponents.h"

namespace wf::test {
namespace {

// A falling ball with a trigger below it, in whichever host is given.
GameObject* Drop(HeadlessHost& host, const std::string& name) {
  GameObject* floor = host.runtime().CreateObject(name + " floor");
  floor->transform().SetPosition({0, -2, 0});
  auto* box = floor->AddComponent<BoxCollider2D>();
  box->isTrigger = true;
  box->Rebuild();
  GameObject* ball = host.runtime().CreateObject(name);
  ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<CircleCollider2D>();
  ball->AddComponent<Recorder>();
  return ball;
}

TEST(TwoHosts, EachWorldKeepsItsBodiesAndTheOlderHostEndsCleanly) {
  RegisterTestTypes();
  auto older = std::make_unique<HeadlessHost>(TestContent());
  GameObject* a = Drop(*older, "A");
  auto newer = std::make_unique<HeadlessHost>(TestContent());
  GameObject* b = Drop(*newer, "B");
  EXPECT_EQ(a->runtime(), &older->runtime());
  EXPECT_EQ(b->runtime(), &newer->runtime());
  EXPECT_EQ(older->runtime().physics().bodyCount(), 2);
  EXPECT_EQ(newer->runtime().physics().bodyCount(), 2);

  // Each host's frames step its own world and reach its own objects.
  older->Step(120);
  EXPECT_LT(a->transform().position().y, -1.0f);
  EXPECT_EQ(b->transform().position().y, 0.0f);
  EXPECT_EQ(a->GetComponent<Recorder>()->triggers, 1);
  newer->Step(120);
  EXPECT_LT(b->transform().position().y, -1.0f);

  // The older one ends first: its bodies leave its own world, not the newer's.
  older.reset();
  EXPECT_EQ(newer->runtime().physics().bodyCount(), 2);
  EXPECT_EQ(Runtime::Current(), &newer->runtime());
  newer->Step(30);
  EXPECT_EQ(b->GetComponent<Recorder>()->triggers, 1);
  newer.reset();
  EXPECT_EQ(Runtime::Current(), nullptr);
  // No runtime: the static helpers answer neutrally instead of crashing.
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(FindWithTag("Player"), nullptr);
  EXPECT_EQ(Prefs::GetInt("k", 4), 4);
}

}  // namespace
}  // namespace wf::test
