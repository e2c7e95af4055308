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

}  // namespace
}  // namespace wf::test
