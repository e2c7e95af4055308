// Enemies: patrol routes over time, the drone's chase and give-up, the
// turret's shots, and the rules of a hit (one heart, a shield after it,
// nothing once the ship is gone or the level won).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analytics/AnalyticsMonitors.h"
#include "enemies/Enemies.h"
#include "enemies/PatrolMover.h"
#include "platform/host/Hosts.h"
#include "platform/physics/Physics.h"
#include "progress/GameManager.h"
#include "progress/ProgressStore.h"
#include "resources/Tank.h"
#include "tests/support/GameFixture.h"

namespace wf {
namespace {

GameObject* Root(const std::string& name) {
  for (GameObject* go : SceneManager::GetActiveScene().GetRootGameObjects())
    if (go->name == name) return go;
  return nullptr;
}

Vector2 At(GameObject* go) {
  const Vector3 p = go->transform().position();
  return {p.x, p.y};
}

void Place(GameObject* go, Vector2 p) { go->transform().SetPosition(Vector3(p.x, p.y, 0)); }

class EnemiesTest : public test::GameTest {
protected:
  /// A new game on a store never written (a table of cases starts one per case).
  void SetUp() override {
    EraseStore();
    HeadlessHost::Options o;
    o.contentRoot = WF_TEST_DATA "/enemies";
    StartGame(o);
    Open("Enemies");
    ship_ = Root("Ship");
    ASSERT_NE(ship_, nullptr);
  }
  int Hearts() { return FindPlayerTank(ship_, UnitType::Health)->Quantity; }
  /// Runs `seconds` of game time in physics steps (0.02 s each, one per frame
  /// at the host's frame time).
  void Run(float seconds) { host().StepSeconds(seconds); }

  GameObject* ship_ = nullptr;
};

TEST_F(EnemiesTest, PatrolRoutesGiveThePositionAtEachTime) {
  struct Case {
    const char* mover;
    float seconds;
    Vector2 expected;
  };
  // Ping: from (1,1) right 4 and up 3 (7 units) at 2 u/s, then back.
  // Loop: (0,0) (3,0) (3,4) and back to the start (12 units) at 3 u/s, 1 unit in.
  // On Curve: a symmetric arch from (0,0) to (4,0) at 1 u/s.
  const Case cases[] = {
      {"Ping", 0.0f, {1, 1}},       {"Ping", 1.0f, {3, 1}},    {"Ping", 2.0f, {5, 1}},  {"Ping", 2.5f, {5, 2}},
      {"Ping", 3.5f, {5, 4}},       {"Ping", 4.5f, {5, 2}},    {"Ping", 7.0f, {1, 1}},  {"Ping", 8.0f, {3, 1}},
      {"Loop", 0.0f, {1, 0}},       {"Loop", 0.5f, {2.5f, 0}}, {"Loop", 1.0f, {3, 1}},  {"Loop", 2.0f, {3, 4}},
      {"Loop", 3.0f, {1.2f, 1.6f}}, {"Loop", 4.0f, {1, 0}},    {"Loop", 40.0f, {1, 0}},
  };
  for (const char* name : {"Ping", "Loop", "On Curve"}) Root(name)->SetActive(true);
  host().Step(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mover) + " at " + std::to_string(c.seconds));
    auto* mover = Root(c.mover)->GetComponent<PatrolMover>();
    const Vector2 p = mover->PositionAt(c.seconds);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3);
  }
  auto* curve = Root("On Curve")->GetComponent<PatrolMover>();
  const float half = curve->length() / 2;
  EXPECT_NEAR(curve->PositionAt(half).x, 2.0f, 0.05f) << "halfway along the arch is its top";
  EXPECT_GT(curve->PositionAt(half).y, 1.0f);
  EXPECT_NEAR(curve->PositionAt(2 * half).x, 4.0f, 1e-3) << "a path's end is the turning point";
  EXPECT_NEAR(curve->PositionAt(4 * half).x, 0.0f, 1e-3);

  // The objects themselves follow: after two seconds of play each stands where
  // its route says (the first step after activation counts as time 0.02).
  auto* ping = Root("Ping")->GetComponent<PatrolMover>();
  const float before = Time::time();
  Run(2.0f);
  const float played = Time::time() - before + 0.02f;
  const Vector2 expected = ping->PositionAt(played);
  EXPECT_NEAR(At(Root("Ping")).x, expected.x, 0.05f);
  EXPECT_NEAR(At(Root("Ping")).y, expected.y, 0.05f);
  EXPECT_GT(At(Root("Ping")).x, 4.5f) << "moved";
}

TEST_F(EnemiesTest, ABlackHoleOnAPatrolPullsFromWhereItIsNow) {
  // A hole sweeping from the ship's left to its right: the ship's pull turns
  // with it, so the ship's sideways speed first falls, then rises.
  std::string err;
  ASSERT_TRUE(host().LoadScene("MovingHole", &err)) << err;
  host().Step(1);
  ship_ = Root("Ship");
  GameObject* hole = Root("Black Hole");
  auto* body = ship_->GetComponent<Rigidbody2D>();
  ASSERT_TRUE(hole && body);
  float leftPull = 0, rightPull = 0;
  for (int i = 0; i < 150; ++i) {
    const float vx = body->velocity().x;
    const float holeSide = At(hole).x - At(ship_).x;
    host().Step(1);
    const float dv = body->velocity().x - vx;
    if (holeSide < -0.5f) leftPull += dv;
    if (holeSide > 0.5f) rightPull += dv;
  }
  EXPECT_LT(leftPull, -0.01f) << "pulled left while the hole was on the left";
  EXPECT_GT(rightPull, 0.01f) << "pulled right once it had moved to the right";
}

TEST_F(EnemiesTest, AHitTakesExactlyOneHeartAndShieldsTheShipForAMoment) {
  struct Case {
    const char* what;
    float touching;  // seconds the mine stays on the ship
    bool second;     // a second mine touches as well
    int hearts;      // left afterwards
  };
  const Case cases[] = {
      {"one touch", 0.1f, false, 2},
      {"a long touch within the shield", 1.3f, false, 2},
      {"two mines at once", 0.5f, true, 2},
      {"a touch that outlasts the shield", 1.7f, false, 1},
      {"a touch of two shields and more", 3.2f, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Root("Mine")->SetActive(true);
    if (c.second) Root("Second Mine")->SetActive(true);
    Run(c.touching);
    Root("Mine")->SetActive(false);
    Root("Second Mine")->SetActive(false);
    Run(0.5f);
    EXPECT_EQ(Hearts(), c.hearts);
    EndGame();
  }
}

TEST_F(EnemiesTest, NothingHurtsAShipThatIsGoneOrHasWon) {
  struct Case {
    const char* what;
    void (*before)(GameObject* ship);
  };
  const Case cases[] = {
      {"the ship entered the exit (hidden by it)", [](GameObject* ship) { ship->SetActive(false); }},
      {"the level is won and the victory screen is on its way",
       [](GameObject*) {
         auto* monitor = GameManager::instance()->monitor();
         ASSERT_NE(monitor, nullptr);
         monitor->State = LevelState::Completed;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::string err;
    c.before(ship_);
    Root("Mine")->SetActive(true);
    Run(0.5f);
    EXPECT_EQ(Hearts(), 3);
    EXPECT_EQ(Root("Mine")->GetComponent<EnemyHit>()->hits(), 0);
    EndGame();
  }
}

TEST_F(EnemiesTest, AHitThrowsTheShipAwayFromTheEnemy) {
  ship_->GetComponent<HitShield>()->_knockback = 3;
  Place(Root("Second Mine"), {0.3f, 0.4f});  // up and to the right of the ship
  Root("Second Mine")->SetActive(true);
  host().Step(2);
  const Vector2 v = ship_->GetComponent<Rigidbody2D>()->velocity();
  EXPECT_NEAR(std::sqrt(v.sqrMagnitude()), 3.0f, 0.1f);
  EXPECT_NEAR(v.x / 3, -0.6f, 0.05f);
  EXPECT_NEAR(v.y / 3, -0.8f, 0.05f);
  EXPECT_EQ(Hearts(), 2);
}

TEST_F(EnemiesTest, TheDroneChasesWithinItsRadiusAndGivesUpBeyondTheOther) {
  GameObject* drone = Root("Drone");
  drone->SetActive(true);
  auto* chaser = drone->GetComponent<ChaserDrone>();
  const Vector2 post{0, 10};
  struct Step {
    const char* what;
    Vector2 ship;
    float seconds;
    DroneState state;
  };
  // Radii 4 (chase) and 6 (give up), measured from the post at (0, 10).
  const Step steps[] = {
      {"far away: it guards", {0, 0}, 1.0f, DroneState::Guarding},
      {"between the radii, not chased yet: still guards", {5, 10}, 0.5f, DroneState::Guarding},
      {"within 4: chase", {3, 10}, 0.1f, DroneState::Chasing},
      {"back between the radii: the chase goes on", {-5, 12}, 0.1f, DroneState::Chasing},
      {"beyond 6: it gives up", {0, 3}, 0.1f, DroneState::Returning},
      {"and settles at its post", {0, 3}, 6.0f, DroneState::Guarding},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Place(ship_, s.ship);
    ship_->GetComponent<Rigidbody2D>()->SetVelocity({});
    Run(s.seconds);
    EXPECT_EQ(chaser->state(), s.state);
  }
  EXPECT_NEAR(At(drone).x, post.x, 1e-3);
  EXPECT_NEAR(At(drone).y, post.y, 1e-3);

  // A chase moves it toward the ship no faster than its top speed.
  Place(ship_, {3, 10});
  Run(0.6f);
  const Vector2 moved = At(drone) - post;
  EXPECT_GT(moved.x, 0.2f);
  EXPECT_LE(std::sqrt(chaser->velocity().sqrMagnitude()), 2.0f + 1e-3f);
}

TEST_F(EnemiesTest, TheDroneBacksOffAfterAHitSoItCannotDrainTheHearts) {
  GameObject* drone = Root("Drone");
  drone->SetActive(true);
  Place(ship_, {1.5f, 10});  // close to the post: the drone reaches it at once
  Run(1.5f);
  EXPECT_EQ(Hearts(), 2);
  auto* chaser = drone->GetComponent<ChaserDrone>();
  EXPECT_EQ(chaser->state(), DroneState::Returning) << "it backs off after its hit";
  Run(1.0f);
  EXPECT_NE(chaser->state(), DroneState::Chasing) << "not within its retreat time";
  // A ship that stays put loses a heart about every few seconds, not every step:
  // time to fly away.
  Run(3.0f);
  EXPECT_GE(Hearts(), 1);
}

TEST_F(EnemiesTest, TheTurretFiresSlowShotsAtTheShipWhileItIsInRange) {
  GameObject* turret = Root("Turret");
  turret->SetActive(true);
  auto* gun = turret->GetComponent<Turret>();
  Place(ship_, {0, -10});  // 10 from the turret: out of its range of 6
  Run(3.0f);
  EXPECT_EQ(gun->shots(), 0);

  Place(ship_, {4, -20});  // in range, to the right
  Run(0.9f);
  EXPECT_EQ(gun->shots(), 0) << "the first shot comes a period after the ship came in range";
  Run(0.2f);
  ASSERT_EQ(gun->shots(), 1);
  auto shots = FindObjectsOfType<Projectile>();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NEAR(shots[0]->velocity.x, 2.0f, 1e-3);
  EXPECT_NEAR(shots[0]->velocity.y, 0.0f, 1e-3);
  // It takes (4 - 0.6 - 0.5) / 2 = 1.45 s to reach the ship; then it is spent.
  Run(1.2f);
  EXPECT_EQ(Hearts(), 3);
  Run(0.4f);
  EXPECT_EQ(Hearts(), 2);
  for (Projectile* p : FindObjectsOfType<Projectile>())
    EXPECT_GT(Vector2::Distance(At(&p->gameObject()), At(ship_)), 0.5f) << "the shot that hit is gone";

  // Shots out of the ship's way expire after their lifetime.
  ship_->SetActive(false);
  Run(3.5f);
  EXPECT_TRUE(FindObjectsOfType<Projectile>().empty());
}

}  // namespace
}  // namespace wf
