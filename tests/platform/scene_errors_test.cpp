// A broken scene file gives one clear error naming the file, the object and the
// field, and loads nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestComponents.h"

namespace wf::test {
namespace {

TEST(SceneErrors, EachKindOfBrokenFileNamesFileObjectAndField) {
  RegisterTestTypes();
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> mentions;
  } cases[] = {
      {"not JSON", R"({ "objects": [ { "name": "Ship", )", {"bad.json", "not valid JSON", "line"}},
      {"unknown type",
       R"({ "objects": [ { "name": "Ship", "components": [ { "type": "Warpdrive" } ] } ] })",
       {"bad.json", "'Ship'", "unknown component type 'Warpdrive'"}},
      {"unknown field",
       R"({ "objects": [ { "name": "Ship", "components": [ { "type": "Rigidbody2D", "mas": 1 } ] } ] })",
       {"bad.json", "'Ship'", "'Rigidbody2D'", "'mas'", "unknown field"}},
      {"wrong type",
       R"({ "objects": [ { "name": "Hud", "children": [ { "name": "Bar",
            "components": [ { "type": "Rigidbody2D", "mass": "heavy" } ] } ] } ] })",
       {"bad.json", "'Hud/Bar'", "'mass'", "expected a number", "heavy"}},
      {"bad enum",
       R"({ "objects": [ { "name": "Ship", "components": [ { "type": "Rigidbody2D", "bodyType": "Floaty" } ] } ] })",
       {"'bodyType'", "Dynamic, Kinematic, Static"}},
      {"dangling reference",
       R"({ "objects": [ { "name": "Ship", "components": [ { "type": "Recorder", "other": { "ref": "Nobody" } } ] } ] })",
       {"bad.json", "'Ship'", "'Recorder'", "'other'", "dangling reference", "Nobody"}},
      {"missing template",
       R"({ "objects": [ { "name": "Boom", "prefab": "Prefabs/Missing" } ] })",
       {"bad.json", "'Boom'", "Prefabs/Missing"}},
      {"unknown object key", R"({ "objects": [ { "name": "Ship", "colour": "red" } ] })", {"'Ship'", "'colour'"}},
      {"name not a text", R"({ "objects": [ { "name": 5 } ] })", {"object '[0]'", "field 'name'", "expected a text"}},
      {"unknown key of a placement",
       R"({ "objects": [ { "name": "Boom", "prefab": "Prefabs/Missing", "colour": "red", "overrides": [] } ] })",
       {"'Boom'", "field 'colour'", "unknown key of a placed template"}},
      {"overrides on a plain object",
       R"({ "objects": [ { "name": "Ship", "overrides": [] } ] })",
       {"'Ship'", "field 'overrides'", "unknown object key"}},
      {"template path not a text",
       R"({ "objects": [ { "name": "Boom", "prefab": 3 } ] })",
       {"'Boom'", "field 'prefab'", "expected a template path"}},
      {"bad colour digit",
       R"({ "objects": [ { "name": "Dot", "components": [ { "type": "SpriteRenderer", "color": "#12G456" } ] } ] })",
       {"'Dot'", "'SpriteRenderer'", "'color'", "expected a colour", "#12G456"}},
  };
  HeadlessHost host(TestContent());
  for (auto& c : cases) {
    LoadedScene out;
    std::string err;
    EXPECT_FALSE(host.runtime().loader().BuildSceneFromText(c.text, "bad.json", out, err)) << c.what;
    EXPECT_TRUE(out.objects.empty()) << c.what;
    for (auto& m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << c.what << ": " << err << " lacks " << m;
  }
}

TEST(SceneErrors, ABrokenSceneLeavesTheOpenSceneRunning) {
  RegisterTestTypes();
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("wf-broken-" + std::to_string(getpid()));
  fs::create_directories(root / "Assets/Scenes");
  std::ofstream(root / "Assets/Scenes/Good.json") << R"({ "objects": [ { "name": "Alive" } ] })";
  std::ofstream(root / "Assets/Scenes/Bad.json")
      << R"({ "objects": [ { "name": "Half" }, { "name": "X", "components": [ { "type": "Nope" } ] } ] })";
  HeadlessHost::Options o;
  o.contentRoot = root.string();
  {
    HeadlessHost host(o);
    ASSERT_TRUE(host.LoadScene("Good"));
    ASSERT_TRUE(SceneManager::LoadScene("Bad"));
    host.Step();
    EXPECT_EQ(host.runtime().activeScene().name, "Good");
    EXPECT_NE(host.runtime().Find("Alive"), nullptr);
    EXPECT_EQ(host.runtime().Find("Half"), nullptr);
    EXPECT_TRUE(host.log().Contains("Assets/Scenes/Bad.json", LogKind::Error));
  }
  fs::remove_all(root);
}

// A scene asked for with LoadScene opens at the end of the frame: what opens,
// or the error and the scene left running, are those of a load at once,
// whichever file is broken; of two loads asked for in one frame the last one
// opens; the template it placed is the one later creations use.
TEST(SceneErrors, ASceneAskedForAtTheEndOfTheFrameOpensOrFailsAsALoadAtOnce) {
  RegisterTestTypes();
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("wf-deferred-" + std::to_string(getpid()));
  fs::create_directories(root / "Assets/Scenes");
  fs::create_directories(root / "Assets/Prefabs");
  auto write = [&](const std::string& file, const std::string& text) { std::ofstream(root / file) << text; };
  write("Assets/Scenes/Start.json", R"({ "objects": [ { "name": "Alive" } ] })");
  write("Assets/Scenes/Placed.json",
        R"({ "objects": [ { "name": "Boom", "prefab": "Prefabs/Boom", "position": [1, 2, 0] } ] })");
  write("Assets/Prefabs/Boom.json", R"({ "name": "Boom", "children": [ { "name": "Spark" } ] })");
  write("Assets/Scenes/BrokenScene.json", R"({ "objects": [ { "name": "Half" )");
  write("Assets/Scenes/BrokenTemplate.json", R"({ "objects": [ { "name": "Bad", "prefab": "Prefabs/Bad" } ] })");
  write("Assets/Prefabs/Bad.json", R"({ "name": "Bad", "children": [ )");
  write("Assets/Scenes/Other.json", R"({ "objects": [ { "name": "Second" } ] })");
  struct Case {
    std::vector<std::string> asked;  // in one frame
    std::string opens;               // the active scene afterwards
    std::vector<std::string> found;  // objects there
    std::string error;               // in the log ("" for none)
  } const cases[] = {
      {{"Placed"}, "Placed", {"Boom", "Spark"}, ""},
      {{"BrokenScene"}, "Start", {"Alive"}, "Assets/Scenes/BrokenScene.json"},
      {{"BrokenTemplate"}, "Start", {"Alive"}, "Assets/Prefabs/Bad.json"},
      {{"Placed", "Other"}, "Other", {"Second"}, ""},
  };
  HeadlessHost::Options o;
  o.contentRoot = root.string();
  for (const Case& c : cases) {
    HeadlessHost host(o);
    ASSERT_TRUE(host.LoadScene("Start"));
    for (const std::string& s : c.asked) ASSERT_TRUE(SceneManager::LoadScene(s)) << s;
    host.Step();
    EXPECT_EQ(host.runtime().activeScene().name, c.opens) << c.asked.back();
    for (const std::string& f : c.found) EXPECT_NE(host.runtime().Find(f), nullptr) << c.asked.back() << ": " << f;
    if (c.error.empty()) EXPECT_FALSE(host.log().Contains("", LogKind::Error)) << c.asked.back();
    else EXPECT_TRUE(host.log().Contains(c.error, LogKind::Error)) << c.asked.back();
  }
  {
    HeadlessHost host(o);
    ASSERT_TRUE(host.LoadScene("Start"));
    ASSERT_TRUE(SceneManager::LoadScene("Placed"));
    host.Step();
    std::string err;
    PrefabRef boom = host.runtime().loader().LoadPrefab("Prefabs/Boom", err);
    ASSERT_NE(boom, nullptr) << err;
    EXPECT_EQ(boom, host.runtime().loader().LoadPrefab("Assets/Prefabs/Boom.json", err));
    GameObject* made = Instantiate(boom, Vector3(3, 0, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->transform().Find("Spark"), nullptr);
    GameObject* placed = host.runtime().Find("Boom");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform().position(), Vector3(1, 2, 0));
  }
  fs::remove_all(root);
}

// A colour is "#RRGGBB", "#RRGGBBAA" (either case) or a name; anything else is
// refused and leaves the value as it was.
TEST(SceneErrors, AColourIsHexOrANameAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    Color want;
  } const cases[] = {
      {"#FF8000", true, {1, 128 / 255.0f, 0, 1}},
      {"#ff8000", true, {1, 128 / 255.0f, 0, 1}},
      {"#0a0B0c80", true, {10 / 255.0f, 11 / 255.0f, 12 / 255.0f, 128 / 255.0f}},
      {"white", true, Color::white()},
      {"orange", true, {1, 0.5f, 0, 1}},
      {"#12G456", false, {}},
      {"#12345", false, {}},
      {"#1234567", false, {}},
      {"#", false, {}},
      {"FF8000", false, {}},
      {"White", false, {}},
      {"", false, {}},
      {"#-12345", false, {}},
  };
  for (const Case& c : cases) {
    Color got{0.25f, 0.25f, 0.25f, 0.25f};
    EXPECT_EQ(ParseColor(c.text, got), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(got, c.want) << c.text;
    else EXPECT_EQ(got, Color(0.25f, 0.25f, 0.25f, 0.25f)) << c.text;
  }
}

// Files parsed once are kept for the process; a file written again while the
// game runs (same path, even the same length) is seen as it is now by the next
// load, in the same world or a new one, and a broken one fails with the same
// error every time.
TEST(SceneErrors, AFileWrittenAgainIsReadAsItIsNow) {
  RegisterTestTypes();
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("wf-rewritten-" + std::to_string(getpid()));
  fs::create_directories(root / "Assets/Scenes");
  fs::create_directories(root / "Assets/Prefabs");
  auto write = [&](const std::string& file, const std::string& text) { std::ofstream(root / file) << text; };
  write("Assets/Scenes/Level.json", R"({ "objects": [ { "name": "Boom", "prefab": "Prefabs/Boom" } ] })");
  HeadlessHost::Options o;
  o.contentRoot = root.string();
  struct Step {
    const char* scene;  // written before the load ("" keeps it)
    const char* boom;   // the template, likewise
    bool newWorld;      // load in a new host rather than the last one
    const char* found;  // an object the load must give ("" when it fails)
    const char* error;  // the load's error otherwise
  } const steps[] = {
      {"", R"({ "name": "Boom", "children": [ { "name": "Aaaa" } ] })", true, "Aaaa", ""},
      {"", "", false, "Aaaa", ""},
      // The same length, another child: a new world sees the new template.
      {"", R"({ "name": "Boom", "children": [ { "name": "Bbbb" } ] })", true, "Bbbb", ""},
      {R"({ "objects": [ { "name": "Cccc" } ] })", "", false, "Cccc", ""},
      {R"({ "objects": [ { "name": "Dddd" } ] })", "", false, "Dddd", ""},
      {R"({ "objects": [ { "name": "Dddd" )", "", false, "", "not valid JSON"},
      {"", "", true, "", "not valid JSON"},
      {R"({ "objects": [ { "name": "Eeee", "components": [ { "type": "Nope" } ] } ] })", "", false, "",
       "object 'Eeee', component 'Nope': unknown component type 'Nope'"},
      {"", "", true, "", "object 'Eeee', component 'Nope': unknown component type 'Nope'"},
  };
  std::unique_ptr<HeadlessHost> host;
  for (const Step& s : steps) {
    if (*s.scene) write("Assets/Scenes/Level.json", s.scene);
    if (*s.boom) write("Assets/Prefabs/Boom.json", s.boom);
    if (s.newWorld || !host) host = std::make_unique<HeadlessHost>(o);
    std::string err;
    bool loaded = host->runtime().LoadSceneNow("Level", &err);
    if (*s.found) {
      EXPECT_TRUE(loaded) << s.found << ": " << err;
      EXPECT_NE(host->runtime().Find(s.found), nullptr) << s.found;
    } else {
      EXPECT_FALSE(loaded) << s.error;
      EXPECT_EQ(err.rfind("Assets/Scenes/Level.json:", 0), 0u) << err;
      EXPECT_NE(err.find(s.error), std::string::npos) << err << " lacks " << s.error;
    }
  }
  host.reset();
  fs::remove_all(root);
}

}  // namespace
}  // namespace wf::test
