// The slingshot, its drag line and the fuel estimate, driven by scripted
// pointer input on a ship with a fuel tank and an engine (SlingControl).
// The camera shows 10 world units over the screen height, so on the default
// 720×1280 screen 128 pixels are one world unit.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameTypes.h"
#include "control/IIntroPopup.h"
#include "control/SlingshotForceProcessor.h"
#include "control/VisualSlingshotController.h"
#include "flight/Engine.h"
#include "hud/FuelBarUIController.h"
#include "platform/host/Hosts.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Canvas.h"
#include "resources/Tank.h"

namespace wf::test {
namespace {

constexpr Vector2 kPress{360, 640};

/// Stands in for the intro tutorial's popup.
class TestPopup : public Component, public IIntroPopup {};

class Slingshot : public ::testing::Test {
protected:
  void Open(int width = 720, int height = 1280, bool withPopup = false) {
    RegisterGameTypes();
    HeadlessHost::Options o;
    o.contentRoot = WF_TEST_DATA "/content";
    o.width = width;
    o.height = height;
    host = std::make_unique<HeadlessHost>(o);
    if (withPopup) {
      // Made before the level so the slingshot and drag line find it on creation.
      popup = host->runtime().CreateObject("Popup");
      popup->AddComponent<TestPopup>();
      DontDestroyOnLoad(popup);
    }
    std::string err;
    ASSERT_TRUE(host->LoadScene("SlingControl", &err)) << err;
    host->Step();  // Start of everything
    Find();
  }
  void Find() {
    ship = host->runtime().Find("Ship");
    sling = ship->GetComponent<SlingshotForceProcessor>();
    tank = FindPlayerTank(UnitType::Fuel);
    engine = ship->GetComponent<Engine>();
    pointer = ship->transform().Find("Pointer") ? &ship->transform().Find("Pointer")->gameObject() : nullptr;
  }
  void Send(PointerEvent::Kind kind, Vector2 at) {
    host->Queue({kind, 0, at});
    host->Step();
  }
  void Press(Vector2 at = kPress) { Send(PointerEvent::Kind::MouseDown, at); }
  void Drag(Vector2 delta, Vector2 from = kPress) { Send(PointerEvent::Kind::MouseMove, from + delta); }
  void Release(Vector2 delta, Vector2 from = kPress) { Send(PointerEvent::Kind::MouseUp, from + delta); }
  GameObject& Ui(const std::string& path) {
    return host->runtime().Find("Drag Canvas")->transform().Find(path)->gameObject();
  }

  std::unique_ptr<HeadlessHost> host;
  GameObject* popup = nullptr;
  GameObject* ship = nullptr;
  GameObject* pointer = nullptr;
  SlingshotForceProcessor* sling = nullptr;
  PlayerTank* tank = nullptr;
  Engine* engine = nullptr;
};

void ExpectNear(Vector2 got, Vector2 want, float tol, const std::string& what = "") {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

TEST_F(Slingshot, AReleaseQueuesOneKickCappedByTheLimitAndTheFuel) {
  Open();
  struct Case {
    const char* what;
    int fuel;
    bool inverse;
    float forceAmount, limit;
    Vector2 drag;  // pixels from the press
    Vector2 kick;
  };
  const Case cases[] = {
      {"one unit straight down shoots up", 100, false, 100, 3, {0, -128}, {0, 100}},
      {"down-left shoots up-right, cut to the limit of 3", 100, false, 100, 3, {-384, -512}, {180, 240}},
      {"inverse: down-left kicks down-left", 100, true, 100, 3, {-384, -512}, {-180, -240}},
      {"2 units of fuel buy 250: 5 units of pull at 50 per unit", 2, false, 50, 10, {-768, -1024}, {150, 200}},
      {"an empty tank still allows the engine's 250", 0, false, 100, 10, {768, 0}, {-250, 0}},
      {"a tap queues a zero kick", 100, false, 100, 3, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tank->Quantity = c.fuel;
    sling->inverse = c.inverse;
    sling->forceAmount = c.forceAmount;
    sling->powerLineLimit = c.limit;
    sling->Kicks.clear();
    Press();
    Drag(c.drag);
    EXPECT_TRUE(sling->Kicks.empty()) << "nothing is queued before the release";
    ExpectNear(sling->CalculateKickForce(), c.kick, 1e-3f);
    Release(c.drag);
    ASSERT_EQ(sling->Kicks.size(), 1u);
    ExpectNear(sling->Kicks.front(), c.kick, 1e-3f);
    ExpectNear(sling->CalculateKickForce(), {0, 0}, 0, "no pull, no kick");
  }
}

TEST_F(Slingshot, AFullPullOnTheLastFuelCostsAllOfIt) {
  // Capped by the fuel, the kick must cost exactly what is left: a kick a hair
  // below a whole force unit would leave a unit behind, and that last unit
  // would then buy free kicks for ever.
  Open();
  sling->forceAmount = 150;
  sling->powerLineLimit = 50;
  // Far beyond every cap (128 pixels make a unit of pull here).
  const Vector2 drags[] = {{-1920, -2560}, {3500, -500}, {-5, -4500}, {1665, 3885}};
  for (int fuel : {3, 7, 10, 13, 29}) {  // enough to buy more than the engine's least force
    for (Vector2 d : drags) {
      SCOPED_TRACE(testing::Message() << "fuel " << fuel << " drag " << d.x << "," << d.y);
      tank->Quantity = fuel;
      Press();
      Drag(d);
      int cost = engine->GetFuelRequired(sling->CalculateKickForce().magnitude());
      EXPECT_EQ(cost, fuel);
      Release(d);
    }
  }
}

TEST_F(Slingshot, AnUncappedKickJustBelowAWholeUnitCostsWhatItsLengthSays) {
  // Plenty of fuel: nothing caps these pulls, so a kick a hair below 1000
  // force units (10 units of fuel at 100 each) is charged for 999: 9 units.
  Open();
  sling->powerLineLimit = 10;
  tank->Quantity = 100;
  for (float forceAmount : {999.9995f, 999.9991f}) {
    SCOPED_TRACE(testing::Message() << "force per unit of pull " << forceAmount);
    sling->forceAmount = forceAmount;
    Press();
    Drag({0, -128});  // one unit of pull
    const float kick = sling->CalculateKickForce().magnitude();
    EXPECT_LT(kick, 1000.0f);
    EXPECT_GT(kick, 999.99f);
    EXPECT_EQ(engine->GetFuelRequired(kick), 9);
    Release({0, -128});
  }
}

TEST_F(Slingshot, PointerAndPowerLineFollowThePull) {
  Open();
  sling->powerLineOffset = 0.5f;
  const Vector2 at(1, -2), dir(0.6f, 0.8f);
  EXPECT_FALSE(pointer->activeSelf()) << "hidden before the first pull";
  Press();
  EXPECT_TRUE(pointer->activeSelf()) << "the press frame already counts as held";
  Drag({-384, -512});  // 5 units, cut to 3
  LineRenderer* line = sling->powerLine();
  ExpectNear(Vector2(pointer->transform().position()), at + dir * 3.5f, 1e-4f, "pointer: cap plus offset");
  ExpectNear(pointer->transform().up(), dir, 1e-4f, "pointer turned along the kick");
  ExpectNear(Vector2(line->GetPosition(0)), at + dir * 0.5f, 1e-4f, "line starts at the offset");
  ExpectNear(Vector2(line->GetPosition(1)), Vector2(pointer->transform().position()), 1e-5f);
  Release({-384, -512});
  EXPECT_FALSE(pointer->activeSelf());
  EXPECT_EQ(line->GetPosition(0), Vector3());
  EXPECT_EQ(line->GetPosition(1), Vector3());
  ExpectNear(Vector2(pointer->transform().localPosition()), {0, 0.5f}, 1e-6f, "idle pointer rests at the offset");
}

TEST_F(Slingshot, TimeRunsSlowedOnlyWhileAPullLasts) {
  Open();
  Press();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
  Drag({0, -50});
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
  Release({0, -50});
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);

  Press();
  sling->SetEnabled(false);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "disabled in mid-pull";
  sling->SetEnabled(true);

  Press();
  ASSERT_FLOAT_EQ(Time::timeScale(), 0.25f);
  ASSERT_TRUE(host->runtime().LoadScene("SlingControl"));
  host->Step();  // the old scene ends at the end of this frame
  EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "left the scene in mid-pull";
}

TEST_F(Slingshot, FuelEstimateShowsTheFuelLeftAfterThePreparedKick) {
  Open();
  auto* display =
      host->runtime().Find("HUD")->transform().Find("Fuel Estimate")->gameObject().GetComponent<FuelBarUIController>();
  tank->Quantity = 80;
  engine->FuelConsumptionRatio = 10;
  sling->forceAmount = 59.7f;
  host->Step();
  EXPECT_EQ(display->Total, 100);
  EXPECT_EQ(display->Value, 80);
  Press();
  Drag({0, -128});  // one unit: a kick of 59.7 costs ⌊59.7⌋ / 10 = 5
  EXPECT_EQ(display->Value, 75);
  Release({0, -128});
  EXPECT_EQ(display->Value, 80) << "no pull: the fuel held, until the engine pays";
  EXPECT_EQ(display->Total, 100);
}

TEST_F(Slingshot, DragLineFollowsTheFingerUpToTheCapInPixels) {
  Open(1080, 1920);           // orthographic size 5: 192 pixels per world unit
  sling->powerLineLimit = 2;  // the cap: 2 units, 384 pixels
  const Vector2 press(540, 700);
  auto* canvas = host->runtime().Find("Drag Canvas")->GetComponent<Canvas>();
  struct Case {
    const char* what;
    Vector2 drag;
    float angle, length, scaleFactor;
  };
  const Case cases[] = {
      {"straight up", {0, 100}, 0, 100, 1},
      {"right, beyond the cap", {600, 0}, -90, 384, 1},
      {"left", {-200, 0}, 90, 200, 1},
      {"down-left, beyond the cap", {-300, -400}, -216.8699f, 384, 1},
      {"canvas scale factor 2 halves the scale", {0, 600}, 0, 384, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas->constantScaleFactor = c.scaleFactor;
    Press(press);
    for (const char* e : {"Start Point", "Drag Line", "Drag Handle"}) EXPECT_TRUE(Ui(e).activeSelf()) << e;
    Drag(c.drag, press);
    ExpectNear(Vector2(Ui("Start Point").transform().position()), press, 1e-3f);
    ExpectNear(Vector2(Ui("Drag Line").transform().position()), press, 1e-3f);
    ExpectNear(Vector2(Ui("Drag Handle").transform().position()), press + c.drag.normalized() * c.length, 1e-2f);
    EXPECT_NEAR(Ui("Drag Line").transform().rotation(), c.angle, 1e-3f);
    EXPECT_NEAR(Ui("Drag Line").transform().localScale().y, c.length / c.scaleFactor / 100, 1e-5f);
    Release(c.drag, press);
    for (const char* e : {"Start Point", "Drag Line", "Drag Handle"}) EXPECT_FALSE(Ui(e).activeSelf()) << e;
  }
}

TEST_F(Slingshot, APressOnTheHudDrawsNoDragLineButStillPulls) {
  Open();
  const Vector2 button(360, 1140);  // the pause button, on the HUD canvas above the drag line's
  Press(button);
  EXPECT_TRUE(sling->isKickPreparing());
  Drag({0, -100}, button);
  EXPECT_FALSE(Ui("Start Point").activeSelf());
  EXPECT_FALSE(Ui("Drag Line").activeSelf());
  Release({0, -100}, button);
  EXPECT_EQ(sling->Kicks.size(), 1u);

  // The backdrop canvas is drawn below the drag line's: a press there counts as empty space.
  Press();
  EXPECT_TRUE(Ui("Drag Line").activeSelf());
  Release({0, 0});
}

TEST_F(Slingshot, TheIntroPopupBlocksPressesAndReleases) {
  Open(720, 1280, true);
  Press();
  EXPECT_FALSE(sling->isKickPreparing());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(pointer->activeSelf());
  EXPECT_FALSE(Ui("Drag Line").activeSelf());
  Release({0, -128});
  EXPECT_TRUE(sling->Kicks.empty()) << "a release while the popup is shown is ignored";

  popup->SetActive(false);
  Press();
  Drag({0, -128});
  popup->SetActive(true);
  Release({0, -128});
  EXPECT_TRUE(sling->Kicks.empty());
  EXPECT_TRUE(sling->isKickPreparing()) << "the pull goes on behind the popup";
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
  EXPECT_TRUE(Ui("Drag Line").activeSelf()) << "the drag line freezes behind the popup";

  // The next release with the popup hidden ends the pull.
  popup->SetActive(false);
  Press();
  Drag({0, -128});
  Release({0, -128});
  ASSERT_EQ(sling->Kicks.size(), 1u);
  ExpectNear(sling->Kicks.front(), {0, 100}, 1e-3f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Ui("Drag Line").activeSelf());
}

}  // namespace
}  // namespace wf::test
