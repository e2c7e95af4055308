// The UI layer driven the way the game drives it: scene files with canvases,
// scripted pointer input through the headless host, and the layout read back
// as screen pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TestComponents.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiGeometry.h"

namespace wf::test {
namespace {

/// Counts the calls that hooks make.
class HookCounter : public Component {
public:
  int count = 0, total = 0, levelCalls = 0;
  // Starts outside the slider's 0..10, so a hook that never ran can't be taken for one that passed
  // a real value.
  float level = -1;
  void Count() { ++count; }
  void Add(int n) { total += n; }
  void Level(float v) {
    level = v;
    ++levelCalls;
  }
  // Gives scene files the names they may call. The method's signature decides the argument: Count
  // takes none, Add wants a whole number and Level a float.
  template <class F> static void Fields(F& f) {
    f.Method("Count", &HookCounter::Count);
    f.Method("Add", &HookCounter::Add);
    f.Method("Level", &HookCounter::Level);
  }
};

// Must run before a scene that names HookCounter is loaded. The tests call it one after another in
// the same process, so registering again has to be harmless.
void RegisterUiTestTypes() {
  RegisterTestTypes();
  ComponentRegistry::Global().Register<HookCounter>("HookCounter");
}

// Keeps the test content and changes only the screen size, which the canvas scale is worked out
// from.
HeadlessHost::Options Screen(int w, int h) {
  HeadlessHost::Options o = TestContent();
  o.width = w;
  o.height = h;
  return o;
}

// Gives the event a frame of its own, so a press has been handled before the move or release that
// follows it is queued.
void Press(HeadlessHost& host, PointerEvent::Kind kind, Vector2 at) {
  host.Queue({kind, 0, at});
  host.Step();
}

// Moves to the release point before letting go, so a release off the button is preceded by a frame
// with the pointer already there. It takes three frames even when both points are the same.
void Tap(HeadlessHost& host, Vector2 down, Vector2 up) {
  Press(host, PointerEvent::Kind::MouseDown, down);
  Press(host, PointerEvent::Kind::MouseMove, up);
  Press(host, PointerEvent::Kind::MouseUp, up);
}

GameObject* MakeCanvas(Runtime& rt, const std::string& name, int order) {
  GameObject* go = rt.CreateObject(name);
  auto* c = go->AddComponent<Canvas>();
  c->sortingOrder = order;
  // One canvas unit is then one screen pixel, so tests can work out tap positions directly from
  // panel centres and sizes.
  c->uiScaleMode = ScaleMode::ConstantPixelSize;
  // Lays the canvas out at once, so panels can be parented to it before the first frame.
  c->UpdateLayout();
  return go;
}

// A rectangle with an image, centred on `centre` (canvas units from the middle).
GameObject* MakePanel(Runtime& rt, GameObject* parent, const std::string& name, Vector2 centre, Vector2 size) {
  GameObject* go = rt.CreateObject(name);
  go->transform().SetParent(&parent->transform(), false);
  auto* r = go->AddComponent<RectTransform>();
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(centre);
  // The image is what a raycast hits; a canvas without graphics catches nothing.
  go->AddComponent<Image>();
  return go;
}

TEST(UiButtons, TapFiresTheClickHookOnceOnlyWhenPressAndReleaseLandOnTheButton) {
  RegisterUiTestTypes();
  // The button covers 260..460 x 600..680 on a 720 x 1280 screen; its label
  // (a child graphic, on top) takes the hit and the press goes to the button.
  struct Case {
    const char* what;
    Vector2 down, up;
    int clicks;
  } cases[] = {
      {"on the label", {360, 640}, {362, 642}, 1},
      {"on the button's edge", {262, 602}, {262, 602}, 1},
      {"outside", {100, 100}, {100, 100}, 0},
      {"pressed on, released off", {360, 640}, {360, 900}, 0},
      {"pressed off, released on", {360, 900}, {360, 640}, 0},
  };
  for (auto& c : cases) {
    // A new host for each case starts the counters at 0, so a click can't leak into the next case.
    HeadlessHost host(TestContent());
    std::string err;
    ASSERT_TRUE(host.LoadScene("UiButtons", &err)) << err;
    host.Step();
    Tap(host, c.down, c.up);
    // Two spare frames let a late or repeated click show up in the count.
    host.Step(2);
    auto* counter = host.runtime().Find("Counter")->GetComponent<HookCounter>();
    EXPECT_EQ(counter->count, c.clicks) << c.what;
    // The button's file entry makes two calls, Count and Add with 5, so each click adds 5 to the
    // total.
    EXPECT_EQ(counter->total, 5 * c.clicks) << c.what << ": the hook's argument";
  }
}

TEST(UiButtons, NonInteractableButtonAndFileAndCodeListenersInOrder) {
  RegisterUiTestTypes();
  HeadlessHost host(TestContent());
  ASSERT_TRUE(host.LoadScene("UiButtons"));
  host.Step();
  auto* button = host.runtime().Find("Play")->GetComponent<Button>();
  auto* counter = host.runtime().Find("Counter")->GetComponent<HookCounter>();
  std::vector<int> seen;
  // Stores the count as it stands when the listener runs. A 1 means the file's call to Count came
  // first; the reverse order would store 0.
  button->onClick.AddListener([&] { seen.push_back(counter->count); });
  Tap(host, {360, 640}, {360, 640});
  ASSERT_EQ(seen, std::vector<int>{1}) << "code listeners run after the file's calls";

  button->interactable = false;
  host.Step();
  Tap(host, {360, 640}, {360, 640});
  EXPECT_EQ(counter->count, 1);
  EXPECT_EQ(seen.size(), 1u);

  button->interactable = true;
  // Drops only the listener added in code. The next tap therefore raises the counter to 2 while
  // seen stays at one entry.
  button->onClick.RemoveAllListeners();
  Tap(host, {360, 640}, {360, 640});
  EXPECT_EQ(counter->count, 2) << "the file's calls survive RemoveAllListeners";
  EXPECT_EQ(seen.size(), 1u);
}

TEST(UiButtons, ColourTintFollowsPressAndSelection) {
  RegisterUiTestTypes();
  HeadlessHost host(TestContent());
  ASSERT_TRUE(host.LoadScene("UiButtons"));
  host.Step();
  auto* button = host.runtime().Find("Play")->GetComponent<Button>();
  auto* image = host.runtime().Find("Play")->GetComponent<Image>();
  ASSERT_EQ(button->targetGraphic.get(), image) << "the object's own graphic is the default target";
  EXPECT_EQ(image->tintColor(), button->colors.normalColor);
  // Holds the pointer down without releasing it, so the fade to the pressed colour can finish
  // before the check.
  Press(host, PointerEvent::Kind::MouseDown, {360, 640});
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
  host.StepSeconds(0.2);  // longer than the 0.1 s fade
  EXPECT_EQ(image->tintColor(), button->colors.pressedColor);
  Press(host, PointerEvent::Kind::MouseUp, {360, 640});
  host.StepSeconds(0.2);
  // After the release the button stays selected, so it fades to the selected colour and not back
  // to normal.
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Selected);
  EXPECT_EQ(image->tintColor(), button->colors.selectedColor);
  // This point lies outside the button's 260..460 x 600..680, so the press only takes the
  // selection away.
  Tap(host, {50, 50}, {50, 50});
  host.StepSeconds(0.2);
  EXPECT_EQ(image->tintColor(), button->colors.normalColor) << "a press elsewhere clears the selection";
}

TEST(UiRaycast, TopmostFirstByCanvasOrderAndHierarchyAndGroupsThatLetThePointerThrough) {
  RegisterUiTestTypes();
  HeadlessHost host(TestContent());
  Runtime& rt = host.runtime();
  // Created first but sorted above: the order, not creation, decides.
  GameObject* top = MakeCanvas(rt, "Top", 5);
  GameObject* bottom = MakeCanvas(rt, "Bottom", 0);
  // The panels share the screen centre (360, 640). Low spans x 210..510, LowChild 310..410 and
  // High 260..460, so the probe at x = 480 finds Low alone.
  GameObject* low = MakePanel(rt, bottom, "Low", {0, 0}, {300, 300});
  GameObject* lowChild = MakePanel(rt, low, "LowChild", {0, 0}, {100, 100});
  GameObject* high = MakePanel(rt, top, "High", {0, 0}, {200, 200});
  // Centred at (360, 1040), away from all the probed points, so its absence from the results shows
  // that hits are decided by rectangle and not by canvas.
  MakePanel(rt, top, "Elsewhere", {0, 400}, {50, 50});

  // Keeps the order RaycastAll returns, so the comparisons check the sorting as well as the set of
  // hits.
  auto names = [](Vector2 at) {
    std::vector<std::string> out;
    for (auto& h : EventSystem::RaycastAll(at)) out.push_back(h.gameObject->name);
    return out;
  };
  using V = std::vector<std::string>;
  // The canvas with the higher order comes first; within one canvas a child comes before its
  // parent because it is drawn on top.
  EXPECT_EQ(names({360, 640}), (V{"High", "LowChild", "Low"}));
  EXPECT_EQ(names({360 + 120, 640}), (V{"Low"}));
  EXPECT_EQ(names({10, 10}), V{});
  EXPECT_EQ(EventSystem::RaycastAll({360, 640}).front().sortingOrder, 5);

  // A hidden overlay (alpha 0, no input blocking) lets the pointer through to what lies below.
  auto* group = top->AddComponent<CanvasGroup>();
  group->alpha = 0;
  group->blocksRaycasts = false;
  EXPECT_EQ(names({360, 640}), (V{"LowChild", "Low"}));
  // An opaque but hit-through-able graphic and an inactive object do not count either.
  group->blocksRaycasts = true;
  high->GetComponent<Image>()->raycastTarget = false;
  // With High no longer a target and LowChild inactive, Low is the only hit left, which is still
  // enough for IsPointerOverUI to say true.
  lowChild->SetActive(false);
  EXPECT_EQ(names({360, 640}), (V{"Low"}));
  EXPECT_TRUE(EventSystem::IsPointerOverUI({360, 640}));
  EXPECT_FALSE(EventSystem::IsPointerOverUI({5, 5}));
}

TEST(UiRaycast, AFadedGroupThatBlocksNothingDoesNotSwallowTheTapMeantForTheButtonBelow) {
  RegisterUiTestTypes();
  HeadlessHost host(TestContent());
  ASSERT_TRUE(host.LoadScene("UiButtons"));
  host.Step();
  Runtime& rt = host.runtime();
  GameObject* overlay = MakeCanvas(rt, "Victory", 10);
  // Covers the whole 720 x 1280 screen on a canvas of order 10. It has no button, so a tap that
  // lands on it goes nowhere.
  MakePanel(rt, overlay, "Backdrop", {0, 0}, {720, 1280});
  auto* group = overlay->AddComponent<CanvasGroup>();
  auto* counter = rt.Find("Counter")->GetComponent<HookCounter>();

  Tap(host, {360, 640}, {360, 640});
  EXPECT_EQ(counter->count, 0) << "a shown overlay takes the tap";
  // Hides the overlay without deactivating it. Letting the pointer through is the work of
  // blocksRaycasts, as the raycast test above shows by turning it back on at alpha 0.
  group->alpha = 0;
  group->interactable = false;
  group->blocksRaycasts = false;
  Tap(host, {360, 640}, {360, 640});
  EXPECT_EQ(counter->count, 1) << "a hidden overlay lets it through";
}

TEST(UiSlider, ClampsIntoItsRangeAndNotifiesOnlyRealChanges) {
  RegisterUiTestTypes();
  HeadlessHost host(TestContent());
  ASSERT_TRUE(host.LoadScene("UiButtons"));
  host.Step();
  auto* slider = host.runtime().Find("Volume")->GetComponent<Slider>();
  auto* counter = host.runtime().Find("Counter")->GetComponent<HookCounter>();
  EXPECT_EQ(slider->value(), 10) << "the file's 25 is clamped to maxValue 10 whatever the field order";
  EXPECT_EQ(counter->levelCalls, 0) << "loading does not notify";

  std::vector<float> heard;
  slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  // The steps run in order on one slider, each starting from the value the last one left, so they
  // can't be reordered alone. Setting 15 clamps to the 10 already held and tells nobody; 2.6
  // rounds to 3 and notifies. The silent 7 is cut to 5 by the smaller maximum, which is notice 3,
  // and the empty range brings it to 0, notice 4.
  struct Step {
    const char* what;
    std::function<void()> act;
    float value;
    int notices;  // total so far
  } steps[] = {
      {"above the range", [&] { slider->SetValue(15); }, 10, 0},
      {"inside, rounded to a whole number", [&] { slider->SetValue(2.6f); }, 3, 1},
      {"the same value again", [&] { slider->SetValue(3); }, 3, 1},
      {"below the range", [&] { slider->SetValue(-4); }, 0, 2},
      {"without notice", [&] { slider->SetValueWithoutNotify(7); }, 7, 2},
      {"a smaller maximum re-clamps", [&] { slider->SetMaxValue(5); }, 5, 3},
      {"an empty range", [&] { slider->SetMaxValue(0); }, 0, 4},
  };
  for (auto& s : steps) {
    s.act();
    EXPECT_EQ(slider->value(), s.value) << s.what;
    EXPECT_EQ(static_cast<int>(heard.size()), s.notices) << s.what;
    EXPECT_EQ(counter->levelCalls, s.notices) << s.what << ": the file's hook gets the value";
    // Nothing has been heard after the first step, and back() on an empty vector is undefined.
    if (!heard.empty()) {
      EXPECT_EQ(counter->level, heard.back()) << s.what;
    }
  }
  EXPECT_EQ(slider->normalizedValue(), 0) << "an empty range reads as 0, not a division by zero";

  // The fill stretches from the left to the value's share of the bar.
  slider->SetMaxValue(10);
  // Raising the maximum leaves the value at 0, so it has to be set again. 5 of 10 is half the bar,
  // and the expected fill of 200 is half of 400.
  slider->SetValue(5);
  auto* fill = host.runtime().Find("Fill")->GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(fill->rect().width, 200);
  Vector3 c[4];
  // Read without a frame in between, so the slider has to have moved the fill's anchors within
  // SetValue. Corner 0 is the bottom left, and its x must stay at the bar's left edge.
  fill->GetWorldCorners(c);
  EXPECT_FLOAT_EQ(c[0].x, 160);
}

TEST(UiHooks, BadCallsInAFileAreLoadErrorsNamingFileObjectComponentAndField) {
  RegisterUiTestTypes();
  // Builds a scene in which only the hook call varies. The button sits under the canvas, so errors
  // have to give its path, 'Canvas/Go', and not just its name.
  auto scene = [](const std::string& call) {
    return R"({ "objects": [ { "name": "Counter", "components": [ { "type": "HookCounter" } ] },
               { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
                 { "name": "Go", "components": [ { "type": "Button", "onClick": [ )" +
           call + R"( ] } ] } ] } ] })";
  };
  // All the fragments in mentions must turn up in the error; the wording between them is left
  // open.
  struct Case {
    const char* what;
    std::string call;
    std::vector<std::string> mentions;
  } cases[] = {
      {"unknown method",
       R"({ "object": "Counter", "component": "HookCounter", "method": "Explode" })",
       {"hud.json", "'Canvas/Go'", "'Button'", "'onClick[0]'", "no method 'Explode'", "Count"}},
      {"unknown component type",
       R"({ "object": "Counter", "component": "Nope", "method": "Count" })",
       {"'Canvas/Go'", "'onClick[0]'", "unknown component type 'Nope'"}},
      {"no such object",
       R"({ "object": "Nobody", "component": "HookCounter", "method": "Count" })",
       {"'Canvas/Go'", "'Button'", "'onClick[0]'", "Nobody"}},
      {"object without that component",
       R"({ "object": "Canvas", "component": "HookCounter", "method": "Count" })",
       {"'Canvas/Go'", "'onClick[0]'", "no component 'HookCounter'"}},
      {"missing argument",
       R"({ "object": "Counter", "component": "HookCounter", "method": "Add" })",
       {"'onClick[0]'", "whole number", "\"arg\""}},
      {"argument of the wrong kind",
       R"({ "object": "Counter", "component": "HookCounter", "method": "Add", "arg": "x" })",
       {"'onClick[0].arg'", "expected a whole number"}},
      {"argument to a method that takes none",
       R"({ "object": "Counter", "component": "HookCounter", "method": "Count", "arg": 1 })",
       {"'onClick[0]'", "takes no argument"}},
  };
  HeadlessHost host(TestContent());
  for (auto& c : cases) {
    LoadedScene out;
    std::string err;
    // The text comes from memory, so "hud.json" is only the label that errors quote. One host
    // serves all the cases because each build is expected to fail.
    EXPECT_FALSE(host.runtime().loader().BuildSceneFromText(scene(c.call), "hud.json", out, err)) << c.what;
    for (auto& m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << c.what << ": " << err << " lacks " << m;
  }
}

TEST(UiLayout, AnchorsAndPivotPlaceRectsInScreenPixelsAtEveryScreenSize) {
  RegisterUiTestTypes();
  struct Case {
    int w, h;
    float match;
    // The size is added to the span between the anchors. With equal anchors it is the plain size;
    // on the stretched bar -20 makes it 20 units narrower than the canvas, which is 10 on each
    // side with the pivot in the middle.
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    Vector2 worldMin, worldMax;  // expected screen pixels
  } cases[] = {
      // Top-right corner, 10 and 20 units in, at the reference size and scaled 1.5x.
      {720, 1280, 0, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {610, 1210}, {710, 1260}},
      {1080, 1920, 0, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {915, 1815}, {1065, 1890}},
      // A bar stretched along the bottom, 10 units from each side.
      {720, 1280, 0, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-20, 40}, {10, 30}, {710, 70}},
      {1080, 1920, 0, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-20, 40}, {15, 45}, {1065, 105}},
      // A wide screen matched on height: scale 1, so the canvas is 1440 units wide.
      {1440, 1280, 1, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-20, 40}, {10, 30}, {1430, 70}},
      // Centred with the pivot at the bottom left.
      {720, 1280, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {360, 640}, {460, 740}},
  };
  // Worked through for the corner case at 1080 x 1920: the width gives scale 1080 / 720 = 1.5, so
  // the pivot lands at (1080 - 15, 1920 - 30) = (1065, 1890). The 100 x 50 rectangle becomes 150 x
  // 75 and reaches down and left to (915, 1815).
  for (auto& c : cases) {
    HeadlessHost host(Screen(c.w, c.h));
    Runtime& rt = host.runtime();
    GameObject* cgo = rt.CreateObject("Canvas");
    auto* canvas = cgo->AddComponent<Canvas>();
    // 0 scales by width and 1 by height. The 1440 x 1280 case would get scale 2 by width but gets
    // 1280 / 1280 = 1 by height.
    canvas->matchWidthOrHeight = c.match;
    GameObject* go = rt.CreateObject("Rect");
    go->transform().SetParent(&cgo->transform(), false);
    auto* r = go->AddComponent<RectTransform>();
    r->SetAnchorMin(c.anchorMin);
    r->SetAnchorMax(c.anchorMax);
    r->SetPivot(c.pivot);
    r->SetAnchoredPosition(c.pos);
    r->SetSizeDelta(c.size);
    // No frame is stepped here, so the layout has to be brought up to date before the corners are
    // read.
    Canvas::ForceUpdateCanvases();
    Vector3 k[4];
    r->GetWorldCorners(k);
    std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
    // Corner 0 is the bottom left and corner 2 the top right, so these two fix the whole
    // rectangle.
    EXPECT_NEAR(k[0].x, c.worldMin.x, 1e-3) << what;
    EXPECT_NEAR(k[0].y, c.worldMin.y, 1e-3) << what;
    EXPECT_NEAR(k[2].x, c.worldMax.x, 1e-3) << what;
    EXPECT_NEAR(k[2].y, c.worldMax.y, 1e-3) << what;
    // The transform sits at the pivot, not at the centre. For the stretched bar at 720 wide that
    // is 10 + 700 * 0.5 = 360.
    Vector3 pivotWorld = go->transform().position();
    EXPECT_NEAR(pivotWorld.x, c.worldMin.x + (c.worldMax.x - c.worldMin.x) * c.pivot.x, 1e-3) << what;
  }
}

TEST(UiLayout, MovingTheTransformMovesTheAnchoredPositionAndSurvivesAScreenChange) {
  RegisterUiTestTypes();
  HeadlessHost host(TestContent());
  Runtime& rt = host.runtime();
  GameObject* canvas = MakeCanvas(rt, "Canvas", 0);
  GameObject* marker = MakePanel(rt, canvas, "Marker", {0, 0}, {20, 20});
  auto* r = marker->GetComponent<RectTransform>();
  // With the anchors at the bottom left, where the screen has its origin, the anchored position
  // equals the screen pixel. It also stays put when the screen grows, unlike a centred one.
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({0, 0});
  host.Step();
  // The drag line puts its marker at the finger's screen position.
  marker->transform().SetPosition({100, 200, 0});
  // The move only touched the transform. This frame's layout has to turn it into an anchored
  // position instead of writing the old place back.
  host.Step();
  EXPECT_EQ(marker->transform().position(), Vector3(100, 200, 0)) << "the layout keeps a script's move";
  EXPECT_EQ(r->anchoredPosition(), Vector2(100, 200));
  rt.SetScreenSize(1080, 1920);
  host.Step();
  EXPECT_EQ(marker->transform().position(), Vector3(100, 200, 0)) << "anchored at the bottom left, constant pixels";
  // The canvas itself follows the new screen size: half of 1080 x 1920.
  Vector3 centre = canvas->transform().position();
  EXPECT_EQ(centre, Vector3(540, 960, 0));
}

TEST(UiScroll, AFlungListCoastsAfterTheReleaseSlowsAndStopsInsideItsBounds) {
  RegisterUiTestTypes();
  HeadlessHost host(TestContent());
  Runtime& rt = host.runtime();
  GameObject* canvas = MakeCanvas(rt, "Canvas", 0);
  // A 400-unit window onto a 2000-unit list anchored at its top.
  GameObject* view = MakePanel(rt, canvas, "View", {0, 0}, {400, 400});
  view->AddComponent<RectMask2D>();
  GameObject* content = MakePanel(rt, view, "Content", {0, 0}, {400, 2000});
  auto* cr = content->GetComponent<RectTransform>();
  // Anchors and pivot on the top edge make an anchored y of 0 show the start of the list.
  // Scrolling on raises y up to 2000 - 400 = 1600, where the end of the list meets the bottom of
  // the window.
  cr->SetAnchorMin({0, 1});
  cr->SetAnchorMax({1, 1});
  cr->SetPivot({0.5f, 1});
  // With the anchors spread across the view's width, an x of 0 keeps the content exactly as wide
  // as the view.
  cr->SetSizeDelta({0, 2000});
  cr->SetAnchoredPosition({0, 0});
  // Takes the content out of the raycast, so the press lands on the view's own image, beside the
  // ScrollRect.
  content->GetComponent<Image>()->raycastTarget = false;
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = cr;
  scroll->movementType = MovementType::Clamped;
  host.Step();

  // Drag up 300 pixels in 5 frames, then let go.
  Press(host, PointerEvent::Kind::MouseDown, {360, 600});
  // Moves 60 pixels a frame. The window spans y 440..840, so the last move, to 900, is outside it
  // and the drag has to carry on there.
  for (int i = 1; i <= 5; ++i) Press(host, PointerEvent::Kind::MouseMove, {360, 600 + 60.0f * static_cast<float>(i)});
  Press(host, PointerEvent::Kind::MouseUp, {360, 900});
  float atRelease = cr->anchoredPosition().y;
  EXPECT_GT(atRelease, 200);
  EXPECT_GT(scroll->velocity().y, 0);
  host.Step(10);
  float coasting = cr->anchoredPosition().y;
  EXPECT_GT(coasting, atRelease) << "the list coasts on after the release";
  host.StepSeconds(8);
  // The speed has to reach exactly zero, not just become small. The further 30 frames then show
  // that the list no longer creeps.
  EXPECT_EQ(scroll->velocity(), Vector2()) << "and stops";
  float stopped = cr->anchoredPosition().y;
  host.Step(30);
  EXPECT_EQ(cr->anchoredPosition().y, stopped);
  EXPECT_LE(stopped, 1600.001f) << "never past the list's end";

  // Setting the position from code before any drag works and is clamped by the view.
  cr->SetAnchoredPosition({0, 5000});
  // The limit is checked after a frame of the scroll view, which has to bring the 5000 back to
  // 1600.
  host.Step();
  EXPECT_NEAR(cr->anchoredPosition().y, 1600, 1e-3);
}

TEST(UiScroll, AnElasticListPulledPastItsTopSpringsBack) {
  RegisterUiTestTypes();
  HeadlessHost host(TestContent());
  Runtime& rt = host.runtime();
  GameObject* canvas = MakeCanvas(rt, "Canvas", 0);
  GameObject* view = MakePanel(rt, canvas, "View", {0, 0}, {400, 400});
  GameObject* content = MakePanel(rt, view, "Content", {0, 0}, {400, 2000});
  auto* cr = content->GetComponent<RectTransform>();
  cr->SetAnchorMin({0, 1});
  cr->SetAnchorMax({1, 1});
  cr->SetPivot({0.5f, 1});
  cr->SetSizeDelta({0, 2000});
  auto* scroll = view->AddComponent<ScrollRect>();
  // The movement type is left at its default, which is the elastic one. The content's image stays
  // a raycast target here, so the press on it has to find its way up to the view's ScrollRect.
  scroll->content = cr;
  host.Step();
  Press(host, PointerEvent::Kind::MouseDown, {360, 700});
  // Pulls down 200 pixels from the start of the list, so y goes negative. Without resistance it
  // would end at -200.
  for (int i = 1; i <= 4; ++i) Press(host, PointerEvent::Kind::MouseMove, {360, 700 - 50.0f * static_cast<float>(i)});
  float pulled = cr->anchoredPosition().y;
  EXPECT_LT(pulled, 0) << "pulled past the top";
  EXPECT_GT(pulled, -200) << "with resistance";
  Press(host, PointerEvent::Kind::MouseUp, {360, 500});
  // Leaves time for the spring, which only has to bring the list to within half a unit of its top.
  host.StepSeconds(2);
  EXPECT_NEAR(cr->anchoredPosition().y, 0, 0.5);
}

// A flat image keeps its drawing while nothing it is drawn from changes: after
// each change it draws what an image set up that way from the start draws.
TEST(UiDraw, AKeptImageFollowsEveryChangeOfWhatItIsDrawnFrom) {
  RegisterUiTestTypes();
  struct Case {
    const char* what;
    std::function<void(GameObject& canvas, GameObject& panel, Image&)> change;
    // Applied when drawing, not by change: the mask comes from the draw context, so a kept drawing
    // has to notice that as well.
    bool clipped = false;
  };
  const Case cases[] = {
      {"its colour",
       [](GameObject&, GameObject&, Image& i) {
         i.color = {1, 0, 0, 0.5f};
       }},
      {"a button's tint",
       [](GameObject&, GameObject&, Image& i) {
         // A duration of 0 puts the tint on at once, which matters because no frames are stepped
         // in this test.
         i.CrossFadeColor({0.5f, 0.5f, 0.5f, 1}, 0, true, true);
       }},
      {"its fill",
       [](GameObject&, GameObject&, Image& i) {
         i.type = ImageType::Filled;
         i.fillAmount = 0.4f;
       }},
      {"its shape", [](GameObject&, GameObject&, Image& i) { i.shape = ImageShape::Ring; }},
      {"its corner radius", [](GameObject&, GameObject&, Image& i) { i.cornerRadius = 3; }},
      {"its size",
       [](GameObject&, GameObject& p, Image&) {
         p.GetComponent<RectTransform>()->SetSizeDelta({50, 90});
       }},
      {"its parent moved",
       [](GameObject& c, GameObject&, Image&) {
         // Moves the holder from the canvas centre (360, 640), which shifts the panel by (40, -40)
         // although nothing on the panel itself was touched.
         c.transform().SetPosition({400, 600, 0});
       }},
      {"a mask around it", [](GameObject&, GameObject&, Image&) {}, true},
  };
  for (const Case& c : cases) {
    HeadlessHost host(Screen(720, 1280));
    Runtime& rt = host.runtime();
    // Builds the same canvas, holder and panel each time, so a kept and a fresh image can only
    // differ by what was done to them. The holder gives the panel a parent that can move.
    auto make = [&](Image*& image, GameObject*& holder) {
      GameObject* canvas = MakeCanvas(rt, "Canvas", 0);
      holder = rt.CreateObject("Holder");
      holder->transform().SetParent(&canvas->transform(), false);
      holder->AddComponent<RectTransform>()->SetSizeDelta({720, 1280});
      GameObject* panel = MakePanel(rt, holder, "Panel", {10, 20}, {200, 120});
      image = panel->GetComponent<Image>();
      image->shape = ImageShape::RoundedRect;
      image->cornerRadius = 20;
      return panel;
    };
    // Draws one image into a list of its own, so the other canvases in the runtime can't mix in.
    auto draw = [&](const Image& image, bool clipped) {
      Canvas::ForceUpdateCanvases();
      DrawList list;
      UiDrawContext ctx;
      ctx.list = &list;
      ctx.toScreen = [](Vector3 w) { return Vector2(w); };
      ctx.clipped = clipped;
      // The panel covers 270..470 x 600..720, so this clip box cuts off its right side and its
      // top.
      ctx.clipMin = {0, 0};
      ctx.clipMax = {400, 650};
      image.Draw(ctx);
      std::vector<DrawList::Vertex> out;
      // Joins the batches, so the comparison looks at vertices and ignores how they were split up.
      for (const auto& b : list.batches()) out.insert(out.end(), b.verts.begin(), b.verts.end());
      return out;
    };
    // Exact and in order, without tolerance: the same settings have to give the same vertices.
    auto same = [](const std::vector<DrawList::Vertex>& a, const std::vector<DrawList::Vertex>& b) {
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].p == b[i].p) || !(a[i].c == b[i].c)) return false;
      return true;
    };
    Image *kept = nullptr, *fresh = nullptr;
    GameObject *holder = nullptr, *holder2 = nullptr;
    GameObject* panel = make(kept, holder);
    const auto before = draw(*kept, false);
    ASSERT_FALSE(before.empty()) << c.what;
    // The second draw of an unchanged image must equal the first, whether its vertices were kept
    // or worked out again.
    ASSERT_TRUE(same(draw(*kept, false), before)) << c.what << ": drawn again unchanged";
    c.change(*holder, *panel, *kept);
    const auto after = draw(*kept, c.clipped);
    // Made only now, so it has never been drawn in its old state and can hold no earlier drawing.
    GameObject* panel2 = make(fresh, holder2);
    c.change(*holder2, *panel2, *fresh);
    EXPECT_TRUE(same(after, draw(*fresh, c.clipped))) << c.what;
    // The comparison with the fresh image would also pass for a change that alters nothing, so the
    // result has to differ from the first drawing too.
    EXPECT_FALSE(same(after, before)) << c.what << ": the old drawing came back";
  }
}

TEST(UiGeometry, AConvexFillCoversItsPolygonOnceInPiecesCloseToTheirBoundingBoxes) {
  // Half the absolute sum of cross products of neighbouring corners, so the winding doesn't
  // matter. The modulo joins the last corner to the first, and doubles keep rounding low.
  auto area = [](const ui::Polygon& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i)
      a +=
          static_cast<double>(p[i].x) * p[(i + 1) % p.size()].y - static_cast<double>(p[(i + 1) % p.size()].x) * p[i].y;
    return std::fabs(a) / 2;
  };
  ui::Polygon wide, tall, oval, square;
  ui::RoundedRectPolygon({0, 0}, {600, 80}, 24, wide);
  ui::RoundedRectPolygon({0, 0}, {50, 300}, 20, tall);
  ui::EllipsePolygon({10, 10}, {210, 110}, oval);
  ui::RectPolygon({0, 0}, {30, 30}, square);
  for (const ui::Polygon* poly : {&wide, &tall, &oval, &square}) {
    DrawList list;
    ui::FillConvex(list, *poly, Color::white());
    double sum = 0, boxes = 0;
    size_t triangles = 0;
    // The vertices come three to a triangle, without indices. Writing i + 2 < size instead of
    // subtracting from the unsigned size keeps an empty batch from wrapping round.
    for (const auto& b : list.batches())
      for (size_t i = 0; i + 2 < b.verts.size(); i += 3, ++triangles) {
        const Vector2 p = b.verts[i].p, q = b.verts[i + 1].p, r = b.verts[i + 2].p;
        // Half the absolute cross product of two edges is the triangle's area, whichever way it is
        // wound.
        sum +=
            std::fabs(static_cast<double>(q.x - p.x) * (r.y - p.y) - static_cast<double>(r.x - p.x) * (q.y - p.y)) / 2;
        boxes += static_cast<double>(std::max({p.x, q.x, r.x}) - std::min({p.x, q.x, r.x})) *
                 (std::max({p.y, q.y, r.y}) - std::min({p.y, q.y, r.y}));
      }
    // A convex polygon with n corners splits into n - 2 triangles. The 30 x 30 square gives 2 of
    // area 450 each, adding up to 900; their boxes are 900 each, so the box sum is twice the area,
    // well under the limit of 4.5.
    EXPECT_EQ(triangles, poly->size() - 2);
    EXPECT_NEAR(sum, area(*poly), 1e-3 * area(*poly)) << "no overlap, no gap";
    // A fan from one corner has boxes 7 (the tall bar) to 10 times (the wide one) its area.
    EXPECT_LT(boxes, 4.5 * area(*poly));
  }
}

}  // namespace
}  // namespace wf::test
