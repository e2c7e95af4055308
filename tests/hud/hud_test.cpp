// The in-level HUD: feeders following the tanks, the star row, the shake effect
// and the coloured text button, driven through real scene files in the
// headless host.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "hud/ColoredTextButton.h"
#include "hud/FuelBarUIController.h"
#include "hud/LevelStarsUIController.h"
#include "hud/ShakeUIElement.h"
#include "hud/UnitHUD.h"
#include "platform/host/Hosts.h"
#include "platform/scene/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Ui.h"
#include "resources/Tank.h"

namespace wf {
namespace {

/// A display that writes down every assignment, in order.
class RecordingDisplay : public Component, public IUnitUIController {
public:
  int value = 0, total = 0;
  std::vector<std::string> calls;
  int GetValue() const override { return value; }
  void SetValue(int v) override {
    value = v;
    // Both setters write to the same list, so a test can check the order between Value and Total
    // as well as the number of assignments.
    calls.push_back("Value=" + std::to_string(v));
  }
  int GetTotal() const override { return total; }
  void SetTotal(int t) override {
    total = t;
    calls.push_back("Total=" + std::to_string(t));
  }
};

class Hud : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGameTypes();
    // The scene files name this component by its registered string, so it has to be registered
    // before Load() builds the objects.
    ComponentRegistry::Global().Register<RecordingDisplay>("RecordingDisplay");
  }
  void Load(const std::string& scene) {
    std::string err;
    ASSERT_TRUE(host.LoadScene(scene, &err)) << err;
  }
  /// "Root/Child/...", inactive objects included.
  GameObject& Obj(const std::string& path) {
    // Without a slash, find() gives npos and substr() takes the whole path as the root, which the
    // comparison with path below then returns directly.
    std::string root = path.substr(0, path.find('/'));
    for (GameObject* go : SceneManager::GetActiveScene().GetRootGameObjects()) {
      if (go->name != root) continue;
      if (root == path) return *go;
      // When a root has the right name but not the child, the search goes on to the next root, so
      // several roots may share a name.
      if (Transform* t = go->transform().Find(path.substr(root.size() + 1))) return t->gameObject();
    }
    ADD_FAILURE() << "no object " << path;
    // A reference has to be returned even on failure, so the first root stands in after the
    // failure is recorded. This needs a scene with at least one root object.
    return *SceneManager::GetActiveScene().GetRootGameObjects().front();
  }
  // The result is dereferenced unchecked: the object must carry a T.
  template <class T> T& Get(const std::string& path) { return *Obj(path).GetComponent<T>(); }
  PlayerTank& Tank(UnitType t) { return *FindPlayerTank(t); }
  // One letter per slot: R earned look shown, E empty look shown, . neither,
  // ? both (never right).
  std::string Looks(const std::string& row, int slots, const char* empty, const char* earned) {
    // Slots are named by a prefix and an index from 0, such as "Empty 0" and "Earned 0". Two
    // earned of three in a row of five slots reads "RRE..".
    std::string out;
    for (int i = 0; i < slots; ++i) {
      bool e = Obj(row + "/" + empty + std::to_string(i)).activeSelf();
      bool r = Obj(row + "/" + earned + std::to_string(i)).activeSelf();
      // The test for both looks comes first; after it, R or E means that exactly one of the two is
      // active.
      out += e && r ? '?' : r ? 'R' : e ? 'E' : '.';
    }
    return out;
  }

  // The options are filled in by a lambda because the host takes them at construction, before
  // SetUp() runs.
  HeadlessHost host{[] {
    HeadlessHost::Options o;
    o.contentRoot = WF_TEST_DATA "/content";
    return o;
  }()};
};

// The feeder must hand over Total before Value within a frame. The recorded calls show this for
// the first frame and again after a change to the tank.
TEST_F(Hud, UnitHudCopiesItsTankTotalFirstBeforeTheFirstFrameAndEveryFrame) {
  Load("HudUnits");
  host.Step();
  auto& health = Get<RecordingDisplay>("HUD/Health");
  EXPECT_EQ(health.calls.front(), "Total=5") << "Total before Value";
  EXPECT_EQ(health.calls.at(1), "Value=3");
  EXPECT_EQ(health.value, 3);

  // Clearing the list lets the comparison below demand exactly one Total and one Value for the
  // next frame. The quantity falls from 3 to 2 through Add(-1).
  health.calls.clear();
  Tank(UnitType::Health).Volume = 7;
  Tank(UnitType::Health).Add(-1, false);
  host.Step();
  EXPECT_EQ(health.calls, (std::vector<std::string>{"Total=7", "Value=2"}));

  // The fuel bar is a slider behind the same feeder; a bigger volume first
  // widens the range, so the new value is not clamped by the old one.
  Tank(UnitType::Fuel).Volume = 250;
  Tank(UnitType::Fuel).Quantity = 180;
  host.Step(2);
  auto& slider = Get<Slider>("HUD/Fuel Bar");
  EXPECT_EQ(slider.maxValue(), 250.0f);
  EXPECT_EQ(slider.value(), 180.0f);
}

// Three numbers are kept apart here: the stars in the tank, the slots reserved for flights under
// way, and the flights that have landed. Only Add() on the HUD raises the row's Value.
TEST_F(Hud, StarsHudCountsLandedFlightsNotTheTank) {
  Load("HudUnits");
  host.Step();
  auto& stars = Get<StarsHUD>("HUD/Stars");
  auto& row = Get<LevelStarsUIController>("HUD/Stars");
  EXPECT_EQ(row.Total, 3) << "Total from the stars tank's Volume";
  EXPECT_EQ(Looks("HUD/Stars", 3, "Empty ", "Earned "), "EEE");

  Tank(UnitType::Stars).Add(2, false);
  stars.Reserve();
  stars.Reserve();
  host.Step();
  EXPECT_EQ(row.Value, 0) << "two stars in the tank, none landed";
  EXPECT_EQ(stars.Reserved(), 2);

  stars.Add();
  host.Step();
  EXPECT_EQ(row.Value, 1);
  EXPECT_EQ(Looks("HUD/Stars", 3, "Empty ", "Earned "), "REE");
  // The tank is emptied in the same frame in which a second flight lands. The row must still go up
  // from 1 to 2.
  Tank(UnitType::Stars).Add(-2, false);
  stars.Add();
  host.Step();
  EXPECT_EQ(row.Value, 2) << "the tank losing stars does not take landed ones back";
  EXPECT_EQ(Looks("HUD/Stars", 3, "Empty ", "Earned "), "RRE");
}

// Slots below both Value and Total look earned, the remaining ones below Total look empty, and
// slots from Total on show neither. With 5 of 3, Total caps the earned looks at three.
TEST_F(Hud, StarRowShowsEarnedThenEmptySlotsUpToTotal) {
  Load("HudUnits");
  host.Step();
  auto& row = Get<LevelStarsUIController>("HUD/Tile Row");
  EXPECT_EQ(Looks("HUD/Tile Row", 5, "E", "R"), ".....") << "drawn before the first frame: 0 of 0";
  struct Case {
    int value, total;
    const char* looks;
  } cases[] = {
      {2, 3, "RRE.."},                   // a 3-star level in a 5-slot row
      {0, 3, "EEE.."}, {5, 3, "RRR.."},  // more earned than possible: only Total slots, all earned
      {3, 5, "RRREE"}, {5, 5, "RRRRR"}, {0, 0, "....."},
  };
  for (const Case& c : cases) {
    row.Value = c.value;
    row.Total = c.total;
    // The looks are read after a frame has run with both numbers set, so the order of the two
    // assignments above does not matter.
    host.Step();
    EXPECT_EQ(Looks("HUD/Tile Row", 5, "E", "R"), c.looks) << c.value << " of " << c.total;
  }
}

// Stars count from 1 and slots lie 100 units apart, so star n is at x = 260 + 100 × (n - 1), up to
// the last slot. A star number up to Value uses the earned look at y = 1150, a higher one the
// empty look at 1140.
TEST_F(Hud, StarPositionsComeFromTheEmptyOrEarnedLookOfTheSlot) {
  Load("HudUnits");
  host.Step();
  auto& row = Get<LevelStarsUIController>("HUD/Stars");
  // Overlay canvas at 720 x 1280, one canvas unit per pixel: the row is
  // centred at (360, 1140); earned looks sit 10 pixels above the empty ones.
  struct Case {
    int value, star;
    Vector3 at;
  } cases[] = {
      {0, 1, {260, 1140}},                                            // the first empty slot
      {1, 1, {260, 1150}},                                            // the first earned slot
      {1, 2, {360, 1140}}, {3, 3, {460, 1150}}, {0, 4, {460, 1140}},  // beyond the row: the last slot
  };
  for (const Case& c : cases) {
    row.Value = c.value;
    // No frame is run between setting Value and asking, so the position has to follow the new
    // Value without waiting for a redraw.
    Vector3 p = row.GetUIElementPosition(c.star);
    EXPECT_NEAR(p.x, c.at.x, 1e-3) << "value " << c.value << " star " << c.star;
    EXPECT_NEAR(p.y, c.at.y, 1e-3) << "value " << c.value << " star " << c.star;
  }
}

// The row's first frame must not reset a reservation made before it. The Total of 0 confirms that
// no tank figures have arrived when Reserve() is called.
TEST_F(Hud, ASlotReservedWhileTheLevelLoadsStaysReserved) {
  Load("HudUnits");
  auto& stars = Get<StarsHUD>("HUD/Stars");
  ASSERT_EQ(Get<LevelStarsUIController>("HUD/Stars").Total, 0) << "loaded, not yet started";
  // A flight started by a tank's fill during the load reserves slot 1.
  stars.Reserve();
  host.Step();
  EXPECT_EQ(stars.Reserved(), 1) << "the next flight must go to slot 2, not slot 1 again";
  EXPECT_EQ(stars.Value(), 0);
}

Vector3 At(GameObject& go) { return go.transform().position(); }
// (10, 20, 0) is where the shaken objects of the HudEffects scene rest.
bool Still(GameObject& go) { return Vector3::Distance(At(go), {10, 20, 0}) < 1e-4f; }

// Covers a shake that starts by itself and one that waits for Shake(). A second Shake() must
// replace the running tween, and Stop() must end it without moving the object back.
TEST_F(Hud, ShakeStartsOnItsOwnOrWhenAskedAndRestartsInsteadOfStacking) {
  Load("HudEffects");
  host.Step();
  auto& dflt = Obj("Default Shake");
  auto& manual = Obj("Manual Shake");
  auto* shake = manual.GetComponent<ShakeUIElement>();
  EXPECT_TRUE(dflt.GetComponent<ShakeUIElement>()->IsShaking());
  EXPECT_FALSE(shake->IsShaking());
  float farthest = 0;
  for (int i = 0; i < 60; ++i) {
    host.Step();
    farthest = std::max(farthest, Vector3::Distance(At(dflt), {10, 20, 0}));
    EXPECT_TRUE(Still(manual)) << "nothing moves before Shake()";
  }
  EXPECT_GT(farthest, 2.0f) << "the default shake moves with strength 5";
  // The strength of 5 limits each axis separately, so the farthest point is a corner at 5 × √2,
  // about 7.07.
  EXPECT_LE(farthest, 5.0f * std::sqrt(2.0f) + 1e-3f);
  host.StepSeconds(10);
  EXPECT_TRUE(dflt.GetComponent<ShakeUIElement>()->IsShaking()) << "loops endlessly past two 5 s runs";

  // The default shake is still running and is part of this count, so the later check compares with
  // the count plus one and not with one.
  int before = Tweens::System()->ActiveCount();
  shake->Shake();
  // A handle to the first tween is kept, because the second Shake() puts a new one in _animation.
  Tween first = shake->_animation;
  shake->Shake();
  EXPECT_FALSE(first.IsActive()) << "the first shake is killed";
  EXPECT_TRUE(shake->IsShaking());
  EXPECT_EQ(Tweens::System()->ActiveCount(), before + 1) << "only the second shake runs";
  host.Step(10);
  shake->Stop();
  Vector3 left = At(manual);
  EXPECT_FALSE(shake->IsShaking());
  host.Step(10);
  EXPECT_EQ(At(manual), left) << "stopped where the shake left it";
}

// The frames are 1/60 s long. After 0.98 s the delay is not yet over, 33 more frames lead to about
// 1.53 s, and the two after those to about 1.56 s, by which time the run has to be finished.
TEST_F(Hud, AOneOffShakeWaitsForItsDelayAndEndsAfterItsDuration) {
  Load("HudEffects");
  host.Step();
  auto& once = Obj("Once Shake");
  once.GetComponent<ShakeUIElement>()->Shake();
  bool moved = false;
  host.StepSeconds(0.98);
  EXPECT_TRUE(Still(once)) << "still during the 1 s delay";
  for (int i = 0; i < 33; ++i) {  // 1.0 .. 1.53 s
    host.Step();
    // One frame away from the rest position is enough, since a shake may pass close to it in any
    // single frame.
    moved = moved || !Still(once);
  }
  EXPECT_TRUE(moved) << "shakes after the delay";
  host.Step(2);
  EXPECT_FALSE(once.GetComponent<ShakeUIElement>()->IsShaking()) << "over after delay + duration";
  EXPECT_TRUE(Still(once)) << "a run ends back where it started";
}

// The event is handled in the frame run here, so each call also moves time on by one frame.
void Pointer(HeadlessHost& host, PointerEvent::Kind kind, Vector2 at) {
  host.Queue({kind, 0, at});
  host.Step();
}

// Alpha is compared too, so a fade that left out the transparency would fail.
bool Near(Color a, Color b, float tol = 1e-4f) {
  return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol &&
         std::fabs(a.a - b.a) < tol;
}

// The label has to follow the image through the normal, pressed and selected colours, each
// multiplied by 1.5 in all four channels.
TEST_F(Hud, ColouredTextButtonFadesItsLabelWithItsImage) {
  Load("HudEffects");
  host.Step();
  auto& image = Get<Image>("Canvas/Tinted");
  auto& label = Get<Text>("Canvas/Tinted/Label");
  auto& button = Get<ColoredTextButton>("Canvas/Tinted");
  const Color pressed = button.colors.pressedColor * 1.5f;
  const Color normal = button.colors.normalColor * 1.5f;
  EXPECT_TRUE(Near(label.tintColor(), normal)) << "the label takes the colour of the first state at once";
  EXPECT_EQ(button.text.get(), &label) << "found among the children on first use";

  Time::SetTimeScale(0.1f);  // a slowed pull does not slow the fade
  Pointer(host, PointerEvent::Kind::MouseDown, {360, 640});
  // With the frame run by Pointer() this is about 0.11 s into the 0.2 s fade, so the colour must
  // lie between the two ends. The 0.15 s further below go past its end. On time slowed to a tenth,
  // the fade would hardly have begun at either check.
  host.StepSeconds(0.09);
  Color mid = image.tintColor();
  EXPECT_FALSE(Near(mid, normal));
  EXPECT_FALSE(Near(mid, pressed)) << "fading over 0.2 s, not at once";
  EXPECT_TRUE(Near(label.tintColor(), mid)) << "label and image fade together";
  host.StepSeconds(0.15);
  EXPECT_TRUE(Near(image.tintColor(), pressed));
  EXPECT_TRUE(Near(label.tintColor(), pressed)) << "pressed colour × multiplier, alpha included";

  Pointer(host, PointerEvent::Kind::MouseUp, {360, 640});
  host.StepSeconds(0.3);
  // After the release the button stays selected, so both colours go to the selected colour and not
  // back to the normal one.
  const Color selected = button.colors.selectedColor * 1.5f;
  EXPECT_TRUE(Near(image.tintColor(), selected));
  EXPECT_TRUE(Near(label.tintColor(), selected));
  // The time scale is global and would otherwise stay slowed for tests run later in the same
  // process.
  Time::SetTimeScale(1);
}

TEST_F(Hud, ColouredTextButtonWithoutColourTintLeavesBothColours) {
  Load("HudEffects");
  host.Step();
  Pointer(host, PointerEvent::Kind::MouseDown, {360, 340});
  host.StepSeconds(0.3);
  // Confirms that the press reached the button. The white colours below are then due to the
  // missing tint and not to a press that landed elsewhere.
  EXPECT_EQ(Get<ColoredTextButton>("Canvas/Untinted").currentSelectionState(), SelectionState::Pressed);
  EXPECT_EQ(Get<Image>("Canvas/Untinted").tintColor(), Color::white());
  EXPECT_EQ(Get<Text>("Canvas/Untinted/Label").tintColor(), Color::white());
}

}  // namespace
}  // namespace wf

namespace wf {
namespace {

// Guards the tags, names and object order of the sample scene. Lookups by type take the first
// match, so moving another bar or row ahead of these would make such a lookup return the wrong
// object.
TEST(HudTemplates, TheSampleHudIsWiredTheWayTheGameFindsIt) {
  RegisterGameTypes();
  HeadlessHost host;  // the game's own content
  std::string err;
  ASSERT_TRUE(host.LoadScene("HudSample", &err)) << err;
  host.Step(2);
  ASSERT_NE(FindWithTag("HUD"), nullptr);
  ASSERT_NE(FindWithTag("FuelBarIcon"), nullptr);
  // The fuel bar and the star row are found as the first of their type,
  // ahead of the estimate and the hearts that share those types.
  auto* bar = FindObjectOfType<FuelBarUIController>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->name(), "Fuel Bar");
  EXPECT_NE(bar->EnclosingShake(), nullptr);
  EXPECT_FALSE(bar->EnclosingShake()->IsShaking());
  EXPECT_EQ(bar->Value, 65);
  auto* row = FindObjectOfType<LevelStarsUIController>();
  ASSERT_NE(row, nullptr);
  // The hearts use the same row type, so the StarsHUD beside it is what tells the star row apart.
  EXPECT_NE(row->GetComponent<StarsHUD>(), nullptr);
  EXPECT_EQ(row->Total, 3);
  GameObject* restart = host.runtime().Find("Restart Button");
  ASSERT_NE(restart, nullptr);
  EXPECT_NE(restart->GetComponent<Button>(), nullptr);
  // Looked up by name, because a search by type gives the star row.
  auto* hearts = host.runtime().Find("Health")->GetComponent<LevelStarsUIController>();
  EXPECT_EQ(hearts->Value, 2);
  EXPECT_EQ(hearts->Total, 3);
}

}  // namespace
}  // namespace wf
