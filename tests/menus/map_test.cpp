// The level map: which galaxy each level gets, its label and start button, the
// connections between galaxies, one group's branch, the layout of levels
// without a table row, and the Map scene's camera, drag and buttons.
#include <cmath>
#include <deque>
#include <set>

#include "MenusFixture.h"

#include "levels/Levels.h"
#include "menus/LevelsRenderer.h"
#include "menus/MapScroller.h"
#include "menus/MenuButtons.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneLoader.h"
#include "progress/PaidLevelsManager.h"

namespace wf::test {
namespace {

using Kind = PointerEvent::Kind;

// ParseColor fills its second argument, so the constants below can be written as plain hex text.
Color Hex(const char* text) {
  Color c;
  ParseColor(text, c);
  return c;
}
// The connections' colours: the first particle emitter of each template.
const Color kYellow = Hex("#FFC24A");
// Each of these three also ends or starts a line in the tests below: the start takes the colour of
// the parent's galaxy, the end that of the galaxy it leads into.
const Color kRainbow = Hex("#E46CFF");
const Color kLocked = Hex("#7A8099");
const Color kForSale = Hex("#B48CFF");

// Opens the Map scene for a given Progress and finds things on the drawn map: a galaxy's template
// name, its label and button, and the line that ends on it. OpenMap comes first in a test, because
// MapOf and TapWorld work on the scene that is already open.
class MapTest : public MenusTest {
protected:
  // The catalogue override is static and outlives a test, so it is cleared after each one;
  // otherwise a fixture tree would leak into the next test. Clearing it when none was set is the
  // normal case.
  void TearDown() override {
    LevelsRenderer::SetCatalogueForTests(std::nullopt);
    MenusTest::TearDown();
  }

  /// The Map scene on a store holding `p`.
  LevelsRenderer& OpenMap(const Progress& p) {
    // The 1280 pixel height matters beyond this line: the drag test divides the visible world
    // height by it to turn pixels into map units.
    Open("Map", p, 720, 1280);
    auto maps = All<LevelsRenderer>();
    EXPECT_EQ(maps.size(), 1u);
    static LevelsRenderer* none = nullptr;
    return maps.empty() ? *none : *maps.front();
  }

  /// A second map in the open scene, drawing `group`.
  LevelsRenderer& MapOf(const std::string& group) {
    GameObject* go = host().runtime().CreateObject("Group Map");
    go->SetActive(false);  // so the map wakes with its group set
    auto* map = go->AddComponent<LevelsRenderer>();
    // The group and the connection prefab must both be in place before SetActive(true), since the
    // map draws itself on waking and the tests read its galaxies straight after this call.
    map->groupName = group;
    std::string err;
    // A component added in code has no reference filled in from a scene, so the connection prefab
    // is loaded by hand.
    map->_connection = host().runtime().loader().LoadPrefab("Resources/Map/Connection", err);
    go->SetActive(true);
    return *map;
  }

  // A galaxy keeps the name of the template it was made from, so the name tells which look was
  // chosen. A missing galaxy gives a readable mismatch instead of a crash.
  static std::string Look(GameObject* galaxy) { return galaxy ? galaxy->name : "(none)"; }
  static TextLabel* Label(GameObject* galaxy) { return galaxy->GetComponentInChildren<TextLabel>(true); }
  static StartLevelButton* Button(GameObject* galaxy) { return galaxy->GetComponentInChildren<StartLevelButton>(true); }

  /// The connection drawn into `to`'s galaxy, or null.
  static LineRenderer* ConnectionInto(const LevelsRenderer& map, const LevelId& to) {
    // A connection carries no level id here, so it is recognised by geometry: point 0 lies on the
    // parent's galaxy and point 1 on the child's. Depth is ignored. This works because no two
    // galaxies share a place; were two to coincide, the first line found would be returned for
    // both.
    GameObject* g = map.Instance(to);
    if (!g) return nullptr;
    for (const auto& c : map.connections()) {
      auto* line = c->GetComponent<LineRenderer>();
      if (line && Vector2::Distance(Vector2(line->GetPosition(1)), Vector2(g->transform().position())) < 1e-4f)
        return line;
    }
    return nullptr;
  }

  /// A tap on the screen point of a world position, one frame down, one up.
  void TapWorld(Vector3 world) {
    // The conversion uses the camera as it stands now, so a test that moves the camera must do so
    // before calling this.
    Vector2 at(Camera::main()->WorldToScreenPoint(world));
    host().Queue({Kind::MouseDown, 0, at});
    host().Step();
    host().Queue({Kind::MouseUp, 0, at});
    host().Step();
  }
};

// Alpha is not compared. The tolerance of 0.01 is wider than one step of an 8-bit channel, 1/255
// or about 0.004, so rounding of the hex colours does not matter.
void ExpectColour(Color got, Color want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 0.01f) << what;
  EXPECT_NEAR(got.g, want.g, 0.01f) << what;
  EXPECT_NEAR(got.b, want.b, 0.01f) << what;
}

// Opens the map afresh for each stored progress and examines one galaxy on it. A line is expected
// into a level that is open and has a parent, even if that parent is still locked; Intro/1 has no
// parent and so no line.
TEST_F(MapTest, EachGalaxyShowsItsLevelsStateAndConnectionsLeadOnlyIntoOpenLevels) {
  struct Case {
    const char* what;
    Progress progress;
    const char* level;
    const char* look;    // the template's root name
    const char* label;   // text of the galaxy's label
    const char* button;  // level of its start button; "" none
    bool connection;     // a connection leads into it
    Color from, to;      // its colours
  };
  Progress intro = AllIntroPassedWithThreeStars();
  Progress enemies1 = intro;
  enemies1.passed.push_back("Enemies/1");
  // With nothing passed, Enemies/1 is open as the first of its group while its parent Intro/4 is
  // locked, so the line runs from kLocked to kRainbow. Once Intro is passed the same line starts
  // in kYellow.
  const Case cases[] = {
      {"nothing passed: the first level is playable",
       {},
       "Intro/1",
       "Yellow Galaxy",
       "Intro 1",
       "Intro/1",
       false,
       {},
       {}},
      {"nothing passed: the second is locked", {}, "Intro/2", "Locked Galaxy", "", "", false, {}, {}},
      {"the first of a group is always open",
       {},
       "Enemies/1",
       "Rainbow Galaxy",
       "Enemies 1",
       "Enemies/1",
       true,
       kLocked,
       kRainbow},
      {"a group's second level waits for its first", {}, "Enemies/2", "Locked Galaxy", "", "", false, {}, {}},
      {"Intro passed: a passed parent, a coloured connection", intro, "Intro/2", "Yellow Galaxy", "Intro 2", "Intro/2",
       true, kYellow, kYellow},
      {"Intro passed: into the next group", intro, "Enemies/1", "Rainbow Galaxy", "Enemies 1", "Enemies/1", true,
       kYellow, kRainbow},
      {"a level without a row takes its group's look", enemies1, "Enemies/2", "Rainbow Galaxy", "Enemies 2",
       "Enemies/2", true, kRainbow, kRainbow},
      {"the last group, first level",
       {},
       "CircleWorld/1",
       "Yellow Galaxy",
       "CircleWorld 1",
       "CircleWorld/1",
       true,
       kLocked,
       kYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelsRenderer& map = OpenMap(c.progress);
    // The count does not depend on progress: locked levels get a galaxy too.
    EXPECT_EQ(map.instances().size(), Levels::All().size()) << "the whole tree, every catalogued level";
    GameObject* g = map.Instance(LevelId(c.level));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Look(g), c.look);
    EXPECT_EQ(Label(g)->text, c.label);
    StartLevelButton* b = Button(g);
    // An empty string in the case stands for no button at all, which is checked as a null pointer,
    // not as a button without a level.
    if (*c.button) {
      ASSERT_NE(b, nullptr);
      ASSERT_TRUE(b->levelId.has_value());
      EXPECT_EQ(b->levelId->ToString(), c.button);
    } else {
      EXPECT_EQ(b, nullptr) << "a locked galaxy has no start button";
    }
    LineRenderer* line = ConnectionInto(map, LevelId(c.level));
    // This fails in both directions, for a missing line and for a line drawn into a locked galaxy.
    EXPECT_EQ(line != nullptr, c.connection);
    // Both conditions are needed: if the expectation above failed, the case goes on without
    // reading a null line or comparing colours that were never given.
    if (line && c.connection) {
      ExpectColour(line->startColor, c.from, "start colour: the parent's galaxy");
      ExpectColour(line->endColor, c.to, "end colour: its own galaxy");
    }
  }
}

TEST_F(MapTest, TheCurrentLevelsLabelIsCyanWhateverItsState) {
  struct Case {
    const char* current;
    const char* text;
  };
  // Intro/3 is locked with nothing passed, so its label has no text, yet the label must still take
  // the colour.
  const Case cases[] = {{"", "Intro 1"}, {"Intro/3", ""}};  // none stored: the first level; a locked one
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    Progress p;
    p.current = c.current;
    LevelsRenderer& map = OpenMap(p);
    // With no stored level the map falls back to the first one, so the empty string is turned into
    // Intro/1 to find the galaxy to look at.
    const LevelId current(*c.current ? c.current : "Intro/1");
    TextLabel* label = Label(map.Instance(current));
    EXPECT_EQ(label->text, c.text);
    ExpectColour(label->color, Color(0, 1, 1, 1), "cyan");
    EXPECT_EQ(label->color.a, 1);
    // Cyan is (0, 1, 1), so a red channel above zero is enough to tell that another label was left
    // in its own colour.
    for (const auto& [id, g] : map.instances())
      if (!(id == current)) {
        EXPECT_NE(Label(g.get())->color.r, 0) << id.ToString() << " is not cyan";
      }
  }
}

TEST_F(MapTest, AGroupsMapStopsAtTheGroupsBorderAndBlankMeansTheWholeTree) {
  struct Case {
    const char* groupName;
    std::vector<std::string> levels;  // drawn, in any order; empty list with `all` for the whole tree
    size_t connections;               // one into each open level after the group's first
    bool all;
    bool warned;
  };
  // The progress below passes all of Intro and Enemies/1. Intro then has four open levels and
  // three lines between them. In Enemies only levels 1 and 2 are open, and the line into 1 would
  // come from Intro, which leaves one. VortexLand has just its first level open, so none. The
  // padded name shows that surrounding blanks are trimmed.
  const Case cases[] = {
      {"Intro", {"Intro/1", "Intro/2", "Intro/3", "Intro/4"}, 3, false, false},
      {"Enemies", {"Enemies/1", "Enemies/2", "Enemies/3", "Enemies/4", "Enemies/5"}, 1, false, false},
      {" VortexLand\t",
       {"VortexLand/1", "VortexLand/2", "VortexLand/3", "VortexLand/4", "VortexLand/5"},
       0,
       false,
       false},
      {"", {}, 0, true, false},
      {"   ", {}, 0, true, false},
      {" \t\n", {}, 0, true, false},
      {"Nowhere", {}, 0, false, true},
      {"enemies", {}, 0, false, true},  // names are exact
      {"Test", {}, 0, false, true},     // a group without levels
  };
  Progress p = AllIntroPassedWithThreeStars();
  p.passed.push_back("Enemies/1");
  // Opened once, only to have a running scene; every case then adds its own map to it, and the
  // scene's map is not examined.
  OpenMap(p);
  for (const Case& c : cases) {
    SCOPED_TRACE("groupName '" + std::string(c.groupName) + "'");
    // Created after the scene is open and anew for each case, so a warning found here comes from
    // this case's map.
    LogCapture log;
    LevelsRenderer& map = MapOf(c.groupName);
    EXPECT_EQ(log.Contains("names no group", LogKind::Warning), c.warned);
    if (c.all) {
      EXPECT_EQ(map.instances().size(), Levels::All().size());
      // The whole tree is checked by its count alone; the connections figure in those cases is not
      // compared.
      continue;
    }
    // Collected into a set, so the order in which the map holds its galaxies has no influence.
    std::set<std::string> drawn;
    for (const auto& [id, g] : map.instances()) drawn.insert(id.ToString());
    EXPECT_EQ(drawn, std::set<std::string>(c.levels.begin(), c.levels.end()));
    // Connections stay inside: each ends on a galaxy of this map, none comes from outside.
    EXPECT_EQ(map.connections().size(), c.connections);
    for (const auto& conn : map.connections()) {
      auto* line = conn->GetComponent<LineRenderer>();
      bool startsHere = false;
      // Looks for a galaxy of this map under the line's start. A line that crossed the border
      // would start at the parent's place in another group and match none.
      for (const auto& [id, g] : map.instances())
        if (Vector2::Distance(Vector2(line->GetPosition(0)), Vector2(g->transform().position())) < 1e-4f)
          startsHere = true;
      EXPECT_TRUE(startsHere) << "a connection from outside the group";
    }
  }
}

TEST_F(MapTest, RowsTheCatalogueLacksAreSkippedOnceAndTheRestIsLaidOutAsOneMap) {
  // Must exist before the map opens, because the warnings are written while the map is being
  // drawn.
  LogCapture log;
  LevelsRenderer& map = OpenMap({});
  // The name is matched together with the words that follow it, so other mentions of the level are
  // not counted. Exactly one is required: zero would mean a silent skip, two a repeated one.
  for (const char* row : {"Intro/5", "Enemies/6", "Test/1", "Test/2"}) {
    int times = 0;
    for (const LogEntry& e : log.entries())
      if (e.kind == LogKind::Warning && e.message.find(std::string(row) + ", which the catalogue") != std::string::npos)
        ++times;
    EXPECT_EQ(times, 1) << row;
  }
  EXPECT_EQ(map.representations().size(), 6u) << "rows 1-4, 6 and 8";

  // The table's rows keep their positions.
  const std::pair<const char*, Vector2> rows[] = {{"Intro/1", {0, 0}},  {"Intro/2", {5, 0}},    {"Intro/3", {10, 0}},
                                                  {"Intro/4", {15, 0}}, {"Enemies/4", {25, 0}}, {"Enemies/5", {35, 0}}};
  // These are the six rows that remain. They also give the limits used below: x runs from 0 at
  // Intro/1 to 35 at Enemies/5.
  for (const auto& [level, at] : rows) {
    SCOPED_TRACE(level);
    EXPECT_EQ(Vector2(map.Instance(LevelId(level))->transform().position()), at);
  }
  // Every level has a place of its own, neighbours in the chain stand close,
  // and the map keeps to the table's width.
  const auto& pos = map.positions();
  // An assertion, since the loops below look up parents and children with at(), which throws for a
  // level without a place.
  ASSERT_EQ(pos.size(), Levels::All().size());
  for (const auto& [a, pa] : pos) {
    EXPECT_GE(pa.x, -0.01f);
    EXPECT_LE(pa.x, 35.01f);
    for (const auto& [b, pb] : pos)
      if (!(a == b)) {
        // The small allowance absorbs float rounding when two galaxies sit exactly kMinGap apart.
        EXPECT_GE(Vector2::Distance(pa, pb), LevelsRenderer::kMinGap - 1e-3f) << a.ToString() << " " << b.ToString();
      }
  }
  // Ten units is the widest step the table itself makes, from Enemies/4 at x 25 to Enemies/5 at x
  // 35; the extra 0.01 is for rounding. Links between groups are held to the same limit.
  for (const auto& [parent, children] : Levels::FlatTree())
    for (const LevelId& child : children)
      EXPECT_LE(Vector2::Distance(pos.at(parent), pos.at(child)), 10.01f)
          << parent.ToString() << " → " << child.ToString();
}

TEST_F(MapTest, AGalaxyForSaleShowsItsPriceAndABoughtOneItsOwnLook) {
  // A fixture tree with the table's priced Test levels branching off Intro/3.
  static std::deque<LevelsTreeNode> nodes;
  // The nodes are static because the catalogue stays installed until TearDown, after the locals of
  // this body are gone. Clearing them lets the test run repeatedly in one process.
  nodes.clear();
  // The returned references are kept while more nodes are added. A deque leaves existing elements
  // in place when it grows at the end; a vector could move them and break the links.
  auto node = [](const char* id) -> LevelsTreeNode& { return nodes.emplace_back(LevelsTreeNode{LevelId(id), {}}); };
  LevelsTreeNode& i1 = node("Intro/1");
  LevelsTreeNode& i2 = node("Intro/2");
  LevelsTreeNode& i3 = node("Intro/3");
  LevelsTreeNode& i4 = node("Intro/4");
  LevelsTreeNode& t1 = node("Test/1");
  LevelsTreeNode& t2 = node("Test/2");
  i1.NextNodes = {&i2};
  i2.NextNodes = {&i3};
  // Intro/3 gets two children, so the priced levels form a side branch while Intro/4 continues the
  // main line.
  i3.NextNodes = {&i4, &t1};
  t1.NextNodes = {&t2};
  static std::vector<Level> levels;
  // Filled completely before the catalogue is installed: get hands out pointers into this vector,
  // and adding to it later could invalidate them.
  levels.clear();
  for (const char* n : {"1", "2", "3", "4"}) levels.emplace_back(LevelGroup::Intro, n, 3);
  for (const char* n : {"1", "2"}) levels.emplace_back(LevelGroup::Test, n, 3);
  LevelsRenderer::Catalogue c;
  // The return type is spelled out because a lambda would otherwise return the node by value, and
  // the caller would hold a reference to a temporary copy.
  c.treeRoot = [&]() -> const LevelsTreeNode& { return i1; };
  c.branchRoot = [&](std::string_view g) -> const LevelsTreeNode* {
    return g == "Intro" ? &i1 : g == "Test" ? &t1 : nullptr;
  };
  // Every node of the tree needs an entry here; an id that has none gives null.
  c.get = [](const LevelId& id) -> const Level* {
    for (const Level& l : levels)
      if (l.Id() == id) return &l;
    return nullptr;
  };
  LevelsRenderer::SetCatalogueForTests(c);

  struct Case {
    const char* what;
    bool bought;
    const char* level;
    const char* look;
    const char* label;
    Vector2 at;
  };
  // The branch climbs from Intro/3 at (10, 0) in steps of 5. Test/1 is for sale although Intro/3
  // is not passed, and Test/2 although Test/1 is not.
  const Case cases[] = {
      {"priced, not bought", false, "Test/1", "Galaxy For Sale", "<color=yellow>Price: 2</color>", {10, 5}},
      {"its child, priced too", false, "Test/2", "Galaxy For Sale", "<color=yellow>Price: 1</color>", {10, 10}},
      {"bought: its row's look", true, "Test/1", "Blue Galaxy", "Test 1", {10, 5}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LogCapture log;
    LevelsRenderer* mapOf = &OpenMap({});
    if (k.bought) {
      // The purchase comes after OpenMap, which sets up the store from an empty Progress. The
      // scene's map was drawn before it, so a second map of the whole tree is made to show the
      // bought look.
      PaidLevelsManager::Add(LevelId("Test/1"));
      mapOf = &MapOf("");
    }
    LevelsRenderer& map = *mapOf;
    EXPECT_FALSE(log.Contains("Test/1, which the catalogue")) << "the fixture catalogue holds it";
    // Four Intro nodes and two Test nodes.
    EXPECT_EQ(map.instances().size(), 6u);
    GameObject* g = map.Instance(LevelId(k.level));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Look(g), k.look);
    EXPECT_EQ(Label(g)->text, k.label);
    EXPECT_EQ(Vector2(g->transform().position()), k.at);
    ASSERT_NE(Button(g), nullptr) << "a galaxy for sale keeps its start button";
    EXPECT_EQ(Button(g)->levelId->ToString(), k.level);
    LineRenderer* into = ConnectionInto(map, LevelId(k.level));
    ASSERT_NE(into, nullptr) << "a level for sale is open: a connection leads into it";
    // The level is compared as a std::string, since == on two char pointers would compare
    // addresses.
    if (!k.bought && std::string(k.level) == "Test/1") {
      ExpectColour(into->startColor, kLocked, "from the locked Intro/3");
      ExpectColour(into->endColor, kForSale, "to the galaxy for sale");
    }
  }
  // A press on the galaxy for sale asks to start it and is refused.
  LevelsRenderer::SetCatalogueForTests(c);
  // Reopened with empty progress so that Test/1 is for sale again, not bought as in the last case.
  LevelsRenderer& map = OpenMap({});
  Button(map.Instance(LevelId("Test/1")))->StartLevel();
  // Gives a scene change time to happen, so that still being on the map means the start was
  // refused.
  host().Step(2);
  EXPECT_NE(ActiveScene().find("Map"), std::string::npos);
}

TEST_F(MapTest, TheMapSceneFramesTheMapScrollsByDragAndStartsLevelsByTap) {
  Progress p = AllIntroPassedWithThreeStars();
  p.current = "Intro/4";
  LevelsRenderer& map = OpenMap(p);
  // Without this frame the camera would not yet have been placed on the current level.
  host().Step();  // the scroller's Start
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  auto* scroller = map.gameObject().GetComponent<MapScroller>();
  ASSERT_NE(scroller, nullptr);
  // The height of the map fits; the view starts on the current level.
  const float halfH = cam->orthographicSize, halfW = halfH * cam->aspect();
  // orthographicSize is half the visible height in world units, so twice that must cover the map
  // from bottom to top.
  EXPECT_GE(2 * halfH + 0.01f, scroller->boundsMax().y - scroller->boundsMin().y);
  Vector3 current = map.Instance(LevelId("Intro/4"))->transform().position();
  EXPECT_NEAR(cam->transform().position().x, current.x, 0.01f);

  // A drag that starts on a galaxy moves the map with the finger and starts nothing.
  GameObject* e1 = map.Instance(LevelId("Enemies/1"));
  // Pressing on a playable galaxy is deliberate: a release there without movement would start its
  // level.
  Vector2 from(cam->WorldToScreenPoint(e1->transform().position()));
  const float x0 = cam->transform().position().x;
  host().Queue({Kind::MouseDown, 0, from});
  host().Step();
  for (int i = 1; i <= 5; ++i) {
    // The finger goes left 40 pixels a frame, 200 in all, which must move the camera right by the
    // same distance on the map.
    host().Queue({Kind::MouseMove, 0, from - Vector2(40.0f * static_cast<float>(i), 0)});
    host().Step();
  }
  host().Queue({Kind::MouseUp, 0, from - Vector2(200, 0)});
  host().Step(2);
  EXPECT_NE(ActiveScene().find("Map"), std::string::npos) << "the drag did not start Enemies/1";
  // The screen's 1280 pixels show 2 * halfH units. With a half height of 10, for instance, a pixel
  // is 20 / 1280 = 0.015625 units and the drag 3.125.
  const float unitsPerPixel = 2 * halfH / 1280.0f;
  EXPECT_NEAR(cam->transform().position().x - x0, 200 * unitsPerPixel, 0.05f) << "the map followed the finger";

  // However far it is dragged, the view stays on the map.
  host().Queue({Kind::MouseDown, 0, {600, 640}});
  host().Step();
  // Ten steps of 500 pixels end at 600 - 5000 = -4400, far off the screen and well beyond what the
  // map could scroll.
  for (int i = 1; i <= 10; ++i) {
    host().Queue({Kind::MouseMove, 0, {600.0f - 500.0f * static_cast<float>(i), 640}});
    host().Step();
  }
  host().Queue({Kind::MouseUp, 0, {-4400, 640}});
  host().Step();
  // The camera's centre stops half a view width short of the bound, so the right edge of the view
  // lies on the edge of the map.
  EXPECT_NEAR(cam->transform().position().x, scroller->boundsMax().x - halfW, 0.01f);

  // A tap on a locked galaxy does nothing; one on a playable galaxy starts its level.
  cam->transform().SetPosition(Vector3(15, cam->transform().position().y, -10));
  // Enemies/2 is locked because Enemies/1 has not been passed. The camera was moved back first, as
  // the last drag had left it at the far end.
  TapWorld(map.Instance(LevelId("Enemies/2"))->transform().position());
  EXPECT_NE(ActiveScene().find("Map"), std::string::npos);
  TapWorld(map.Instance(LevelId("Intro/3"))->transform().position());
  host().Step(2);
  EXPECT_NE(ActiveScene().find("Levels/Intro/3"), std::string::npos) << ActiveScene();
}

// Goes there and back through the real canvas buttons, with nothing stored, so neither way depends
// on progress.
TEST_F(MapTest, TheGroupsMenuOpensTheMapAndItsBackButtonReturns) {
  Open("LevelGroupsMenu", {}, 720, 1280);
  Tap(Object("Canvas/SafeArea/OpenMap"));
  host().Step(2);
  EXPECT_NE(ActiveScene().find("Map"), std::string::npos) << ActiveScene();
  Tap(Object("Canvas/SafeArea/Back"));
  host().Step(2);
  EXPECT_NE(ActiveScene().find("LevelGroupsMenu"), std::string::npos) << ActiveScene();
}

}  // namespace
}  // namespace wf::test
