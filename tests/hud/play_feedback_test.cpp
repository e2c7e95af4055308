// Feedback when a play goes wrong, in real levels: the "Try again" prompt (an
// empty tank in a black hole's grip, a ship that has left the level's area),
// the Ship lost moment at 0 hearts with a pull under way, and the edge markers
// for targets off screen or under the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "control/SlingshotForceProcessor.h"
#include "feedback/LevelHint.h"
#include "flight/BlackHole.h"
#include "hud/EdgeMarkers.h"
#include "hud/HudLayout.h"
#include "hud/PauseMenu.h"
#include "hud/ShipLost.h"
#include "hud/TryAgainPrompt.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "resources/Exit.h"
#include "resources/Tank.h"
#include "resources/UnitsChanger.h"
#include "tests/menus/MenusFixture.h"

namespace wf::test {
namespace {

// Drives levels through their live components: a test opens one with OpenLevel, forces a situation
// by moving the ship or a star or by changing a tank, steps the host so that the game reacts, then
// reads what the prompt, the lost moment or a marker says. The accessors search the scene at every
// call, so they still work after a restart has replaced its objects. References kept in a test's
// own variables belong to the scene they were read from. Pointer positions and marker positions
// are screen pixels, while ship, star and area positions are world units.
class Feedback : public MenusTest {
protected:
  // Closes the level's hint if it is open, then runs one frame before the test acts. The fixed
  // pointer positions in the tests below are meant for the default 720 by 1280 screen.
  void OpenLevel(const std::string& level, int width = 720, int height = 1280) {
    Open("Scenes/Levels/" + level, Progress{}, width, height);
    if (LevelHint* hint = LevelHint::InScene(); hint && hint->IsOpen()) hint->Close();
    host().Step();
  }
  GameObject& Ship() { return *FindWithTag("Player"); }
  /// Puts the ship at rest at `at`, world units.
  void PlaceShip(Vector2 at) {
    Ship().transform().SetPosition(Vector3(at.x, at.y, 0));
    // Without this, speed from before the move would carry the ship away from the point under
    // test.
    Ship().GetComponent<Rigidbody2D>()->SetVelocity({});
  }
  PlayerTank& Tank(UnitType type) { return *FindPlayerTank(type); }
  TryAgainPrompt& Prompt() { return *FindObjectOfType<TryAgainPrompt>(true); }
  // Runs a frame per event, so a press, a move and a release reach the game one after another and
  // not in the same frame.
  void Mouse(PointerEvent::Kind k, Vector2 at) {
    host().Queue({k, 0, at});
    host().Step();
  }
};

// --- Try again ---------------------------------------------------------------

struct StuckCase {
  const char* name;
  int fuel;
  // True puts the ship half a horizon radius from the hole's centre, false 2.5 units beyond the
  // horizon's rim.
  bool inHorizon;
  // The expected outcome. The second and third cases each change one condition of the first, fuel
  // or place, so each condition is shown to be needed.
  bool prompt;
};

class TryAgainInABlackHole : public Feedback, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(TryAgainInABlackHole, OnlyAnEmptyTankInsideTheHorizonAsksForARestart) {
  const StuckCase& c = GetParam();
  OpenLevel("Intro/3");
  BlackHole* hole = FindObjectsOfType<BlackHole>().front();
  const Vector2 inside = hole->Position() + Vector2(hole->EventHorizonRadius * 0.5f, 0);
  const Vector2 beside = hole->Position() + Vector2(hole->EventHorizonRadius + 2.5f, 0);
  PlayerTank& fuel = Tank(UnitType::Fuel);
  // Add takes a difference, not a target: with 90 in the tank, a case of 20 adds -70 and a case of
  // 0 adds -90.
  fuel.Add(c.fuel - fuel.Quantity, false);
  PlaceShip(c.inHorizon ? inside : beside);
  host().Step(3);
  EXPECT_EQ(Prompt().IsShown(), c.prompt);
  EXPECT_EQ(Prompt().reason(), c.prompt ? TryAgainPrompt::Reason::Captured : TryAgainPrompt::Reason::None);
  if (c.prompt) {
    EXPECT_EQ(Object("HUD/Try Again/Card/Reason").GetComponent<Text>()->text, Prompt()._capturedText);
    // The restart button starts the level again, with a full tank.
    host().StepSeconds(0.5);
    Tap(Object("HUD/Try Again/Card/Restart"));
    host().Step(2);
    EXPECT_EQ(ActiveScene(), "Assets/Scenes/Levels/Intro/3.json");
    // Prompt() finds the prompt of the restarted scene here, so this also checks that the new
    // attempt starts without one.
    EXPECT_FALSE(Prompt().IsShown());
    EXPECT_EQ(Tank(UnitType::Fuel).Quantity, 90);  // Intro/3's tank
  }
}

// The lambda's result becomes the end of the test's name, so GoogleTest needs it unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TryAgainInABlackHole,
                         ::testing::Values(StuckCase{"EmptyTankInTheHorizon", 0, true, true},
                                           StuckCase{"FuelLeftInTheHorizon", 20, true, false},
                                           StuckCase{"EmptyTankBesideTheHole", 0, false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Feedback, TryAgainAfterAFewSecondsOutsideTheAreaAndAwayWhenTheShipIsBack) {
  OpenLevel("Intro/2");
  const WorldRect area = Prompt().area();
  ASSERT_TRUE(area.Contains(Vector2(Ship().transform().position())));
  const Vector2 start(Ship().transform().position());
  // Five units past the right edge at middle height, so the ship is outside in x alone.
  PlaceShip({area.max.x + 5, area.center().y});
  host().StepSeconds(2.5);
  EXPECT_FALSE(Prompt().IsShown()) << "a short swing outside is no reason";
  // Brings the time outside to 3.5 s. With the check at 2.5 s this brackets the prompt's delay
  // without fixing its exact value.
  host().StepSeconds(1);
  EXPECT_TRUE(Prompt().IsShown());
  EXPECT_EQ(Prompt().reason(), TryAgainPrompt::Reason::OutsideArea);
  EXPECT_EQ(Object("HUD/Try Again/Card/Reason").GetComponent<Text>()->text, Prompt()._outsideText);
  // The prompt blocks nothing but itself: a pull in open space still starts.
  Mouse(PointerEvent::Kind::MouseDown, {360, 700});
  EXPECT_TRUE(FindObjectOfType<SlingshotForceProcessor>()->isKickPreparing());
  Mouse(PointerEvent::Kind::MouseUp, {360, 700});

  // The start point was asserted to lie inside the area, so going back there removes the prompt's
  // reason.
  PlaceShip(start);
  host().StepSeconds(0.5);
  EXPECT_FALSE(Prompt().IsShown()) << "back inside: nothing to retry";

  // Closed with the back key, it stays closed until its reason comes again.
  PlaceShip({area.min.x - 5, area.center().y});
  // The visit inside must have reset the count, and this time the ship leaves by the left edge, so
  // the full 3.5 s is waited again.
  host().StepSeconds(3.5);
  ASSERT_TRUE(Prompt().IsShown());
  PointerEvent back;
  back.kind = PointerEvent::Kind::KeyDown;
  back.key = KeyCode::AppBack;
  host().Queue(back);
  // The ship is not brought back during this second, so a prompt that merely reopened while its
  // reason lasted would be caught.
  host().StepSeconds(1);
  EXPECT_FALSE(Prompt().IsShown());
  // The same key pauses the game when nothing else takes it, so one press must not do both.
  EXPECT_FALSE(PauseMenu::IsGamePaused()) << "the back key closed the prompt first";
}

TEST_F(Feedback, TheDefaultAreaHoldsEveryLevelsContent) {
  // Every level (every numbered scene under Levels/, so new ones are checked
  // too) starts with its ship, stars and exit inside its area, and no prompt
  // in its first second.
  std::vector<std::string> levels;
  // Turns a path such as Intro/2.json into "Intro/2", the form OpenLevel takes. Levels must hold
  // nothing but group folders, since the inner iterator throws on a plain file.
  for (auto& group : std::filesystem::directory_iterator(WF_SOURCE_ROOT "/Assets/Scenes/Levels"))
    for (auto& f : std::filesystem::directory_iterator(group.path()))
      if (f.path().extension() == ".json" && f.path().stem() != "LevelsMenu")
        levels.push_back(group.path().filename().string() + "/" + f.path().stem().string());
  // Directory order is unspecified; sorting keeps the order of the levels the same from run to
  // run.
  std::sort(levels.begin(), levels.end());
  // Guards against a wrong or nearly empty folder, with which the loop below would pass without
  // checking anything.
  ASSERT_GE(levels.size(), 6u);
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    OpenLevel(level);
    const WorldRect area = Prompt().area();
    EXPECT_TRUE(area.Contains(Vector2(Ship().transform().position())));
    for (UnitsChanger* u : FindObjectsOfType<UnitsChanger>())
      EXPECT_TRUE(area.Contains(Vector2(u->transform().position()))) << u->gameObject().name;
    for (Exit* e : FindObjectsOfType<Exit>()) EXPECT_TRUE(area.Contains(Vector2(e->transform().position())));
    // One second is shorter than the delay for a ship outside the area, so a bad start position is
    // caught by the Contains checks above and not by this one.
    host().StepSeconds(1);
    EXPECT_FALSE(Prompt().IsShown());
  }
}

// --- Ship lost ----------------------------------------------------------------

TEST_F(Feedback, ShipLostBurstsTheShipGivesUpThePullAndTheNextAttemptStartsClean) {
  OpenLevel("Intro/2");
  Mouse(PointerEvent::Kind::MouseDown, {360, 300});
  Mouse(PointerEvent::Kind::MouseMove, {360, 200});
  ASSERT_TRUE(FindObjectOfType<SlingshotForceProcessor>()->isKickPreparing());
  // Confirms that the pull has slowed time; otherwise the later check for a scale of 1 would prove
  // nothing.
  ASSERT_LT(Time::timeScale(), 1.0f);

  // Counted before the loss, so that the objects added by the burst show as growth.
  const size_t before = host().runtime().objects().size();
  // Taking away exactly what is there brings the hearts to 0 whatever number the level starts
  // with.
  Tank(UnitType::Health).Add(-Tank(UnitType::Health).Quantity, true);
  host().Step();
  EXPECT_FALSE(FindObjectOfType<SlingshotForceProcessor>(true)->isKickPreparing());
  EXPECT_EQ(Time::timeScale(), 1.0f) << "the reload is not slowed by the pull";
  ShipLost* moment = FindObjectOfType<ShipLost>(true);
  ASSERT_NE(moment, nullptr);
  EXPECT_TRUE(moment->shown());
  EXPECT_FALSE(Prompt().IsShown()) << "no Try again over a lost ship";
  bool burst = false;
  for (auto& go : host().runtime().objects()) burst = burst || go->name == "ShipBurstFx";
  EXPECT_TRUE(burst);
  EXPECT_GT(host().runtime().objects().size(), before);
  host().StepSeconds(0.3);
  EXPECT_GT(Object("HUD/Ship Lost").GetComponent<CanvasGroup>()->alpha, 0.9f) << "the text shows";

  // The finger stays down through the reload; lifting it in the new attempt
  // is no kick.
  host().StepSeconds(1.2);
  ASSERT_NE(FindWithTag("Player"), nullptr);
  // Looked up again, because `moment` belongs to the attempt that the reload ended.
  EXPECT_FALSE(FindObjectOfType<ShipLost>(true)->shown());
  const int fuel = Tank(UnitType::Fuel).Quantity;
  Mouse(PointerEvent::Kind::MouseMove, {360, 150});
  Mouse(PointerEvent::Kind::MouseUp, {360, 150});
  // Checked right after the release, before further frames could consume a queued kick; the fuel
  // check three frames later covers one already carried out.
  EXPECT_TRUE(FindObjectOfType<SlingshotForceProcessor>()->Kicks.empty()) << "nothing queued for the engine";
  host().Step(3);
  EXPECT_EQ(Tank(UnitType::Fuel).Quantity, fuel);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// --- Edge markers ---------------------------------------------------------------

enum class Where { InView, OffRight, OffBelow, OffLeftAbove, UnderHud };
struct MarkerCase {
  const char* name;
  Where where;
  int width, height;
};

class EdgeMarker : public Feedback, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(EdgeMarker, AStarOffScreenOrUnderTheHudIsMarkedAtTheEdgeTowardsIt) {
  const MarkerCase& c = GetParam();
  OpenLevel("Intro/2", c.width, c.height);
  Camera* cam = Camera::main();
  UnitsChanger* star = nullptr;
  // With several stars the last one found is used. The others do not disturb the test, because
  // MarkerFor is asked about this star's object.
  for (UnitsChanger* u : FindObjectsOfType<UnitsChanger>())
    if (u->UnitType == UnitType::Stars) star = u;
  ASSERT_NE(star, nullptr);
  HudLayout* hud = FindObjectOfType<HudLayout>();
  const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
  // Screen y grows upwards, so the bottom of the HUD band is the top of the free playfield. On a
  // screen 1280 high it must lie above 1024.
  const float band = hud->Band().min.y;
  ASSERT_LT(band, h);
  ASSERT_GT(band, h * 0.8f) << "the HUD keeps to a thin band";

  // The star's screen point for each case, then into the world.
  Vector2 screen;
  // Points are fractions of the screen, so they suit both orientations. At 720 by 1280, OffRight
  // is (1152, 576), OffBelow (432, -640) and OffLeftAbove (-576, 2304); UnderHud lies halfway
  // between the band's lower edge and the top of the screen.
  switch (c.where) {
    case Where::InView: screen = {w * 0.3f, h * 0.4f}; break;
    case Where::OffRight: screen = {w * 1.6f, h * 0.45f}; break;
    case Where::OffBelow: screen = {w * 0.6f, -h * 0.5f}; break;
    case Where::OffLeftAbove: screen = {-w * 0.8f, h * 1.8f}; break;
    case Where::UnderHud: screen = {w * 0.25f, (band + h) / 2}; break;
  }
  Vector3 world = cam->ScreenToWorldPoint(Vector3(screen.x, screen.y, 0));
  star->transform().SetPosition(Vector3(world.x, world.y, 0));
  host().Step(2);
  // The camera may have eased on; the star's screen point now.
  Vector3 s3 = cam->WorldToScreenPoint(star->transform().position());
  const Vector2 p(s3.x, s3.y);

  GameObject* marker = FindObjectOfType<EdgeMarkers>()->MarkerFor(star->gameObject());
  // A star in plain view must have no marker, which leaves nothing further to check.
  if (c.where == Where::InView) {
    EXPECT_EQ(marker, nullptr);
    return;
  }
  ASSERT_NE(marker, nullptr);
  Vector2 at(marker->transform().position());
  // On screen, in the free playfield.
  EXPECT_GT(at.x, 0);
  EXPECT_LT(at.x, w);
  EXPECT_GT(at.y, 0);
  EXPECT_LT(at.y, band);
  switch (c.where) {
    case Where::OffRight: EXPECT_GT(at.x, w * 0.85f); break;
    // The outer 15 percent counts as the edge: beyond x = 612 on a screen 720 wide, beyond 1088 on
    // one 1280 wide.
    case Where::OffBelow: EXPECT_LT(at.y, h * 0.15f); break;
    // The star is off both the left and the top, so a marker near either edge is accepted.
    case Where::OffLeftAbove: EXPECT_TRUE(at.x < w * 0.15f || at.y > band - h * 0.15f); break;
    case Where::UnderHud:
      // The star is hidden but still within the screen's width, so its marker hangs straight below
      // it, at the same x to within a pixel.
      EXPECT_NEAR(at.x, p.x, 1);
      EXPECT_GT(at.y, band - h * 0.15f);
      break;
    default: break;
  }
  // The arrow points at the star.
  Transform* arrow = marker->transform().Find("Arrow");
  ASSERT_NE(arrow, nullptr);
  const Vector2 want = (p - at).normalized();
  const float a = arrow->rotation() * 3.14159265f / 180;
  // The sum is the dot product of the arrow's unit direction and the wanted one, which is the
  // cosine of the angle between them; above 0.97 means within about 14 degrees. A rotation of 0
  // points right. For a star straight above its marker the wanted direction is (0, 1), so an arrow
  // at 90 degrees gives 1.
  EXPECT_GT(std::cos(a) * want.x + std::sin(a) * want.y, 0.97f) << "arrow at " << arrow->rotation() << " degrees";

  // Taken, the star needs no marker.
  star->gameObject().SetActive(false);
  host().Step();
  EXPECT_EQ(FindObjectOfType<EdgeMarkers>()->MarkerFor(star->gameObject()), nullptr);
}

// The landscape cases repeat the side edge and the HUD band with width and height swapped, where
// the band has to fit into 720 pixels of height.
INSTANTIATE_TEST_SUITE_P(Cases, EdgeMarker,
                         ::testing::Values(MarkerCase{"InView", Where::InView, 720, 1280},
                                           MarkerCase{"OffRight", Where::OffRight, 720, 1280},
                                           MarkerCase{"OffBelow", Where::OffBelow, 720, 1280},
                                           MarkerCase{"OffLeftAbove", Where::OffLeftAbove, 720, 1280},
                                           MarkerCase{"UnderTheHud", Where::UnderHud, 720, 1280},
                                           MarkerCase{"OffRightLandscape", Where::OffRight, 1280, 720},
                                           MarkerCase{"UnderTheHudLandscape", Where::UnderHud, 1280, 720}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace wf::test
