// Damaged and hostile content files: each gives one error naming the place,
// loads nothing, and never crashes, hangs or exhausts the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestComponents.h"
#include "platform/host/InputScript.h"

namespace wf::test {
namespace {

// Points a headless host at the hostile content folder. Three of the tests load scenes from there
// and look in the returned error or in the log for fragments that locate the damage; the last one
// hands its text straight to the input script parser and needs no host. Each message is checked by
// fragments, so the wording around them may change as long as file, object and field stay in it.
HeadlessHost::Options Hostile() {
  HeadlessHost::Options o;
  // WF_TEST_DATA has to be a string literal, since the two are joined at compile time.
  o.contentRoot = WF_TEST_DATA "/hostile";
  return o;
}

/// Creates its own template again as it wakes.
class SelfSpawner : public Component {
public:
  PrefabRef self;
  template <class F> static void Fields(F& f) { f.Add("self", &SelfSpawner::self); }
  void Awake() override {
    // Counted before the nested call: Instantiate wakes the copy before it returns, so this Awake
    // is still running while the deeper ones count themselves.
    ++spawned;
    Instantiate(self);
  }
  // Shared by every instance, so a test sets it back to 0 before it loads.
  static inline int spawned = 0;
};

TEST(HostileFiles, EachBrokenFileGivesOneErrorNamingFileObjectComponentAndField) {
  RegisterTestTypes();
  struct Case {
    const char* scene;
    // Each fragment is searched for on its own, so their order is free. "'value" in the DeepList
    // case has no closing quote, because the field's path may go on with list positions.
    std::vector<std::string> mentions;
  } cases[] = {
      {"BigNumber",
       {"Assets/Scenes/BigNumber.json", "object 'Ship'", "component 'CircleCollider2D'", "field 'radius'",
        "number out of range"}},
      {"HugeWhole", {"HugeWhole.json", "'Ship'", "'Recorder'", "'value'", "number out of range"}},
      {"DeepWrongType",
       {"DeepWrongType.json", "'Fx'", "'ParticleSystem'", "'main.startSize'", "expected a number or [min, max]"}},
      {"FarPosition", {"FarPosition.json", "'Rock'", "'position'", "within 1e6"}},
      {"HugeBox", {"HugeBox.json", "'Wall'", "'BoxCollider2D'", "'size'", "from -100000 to 100000"}},
      // An object without a name is named by its place in its list.
      {"Unnamed", {"Unnamed.json", "object '[1]/[0]'", "'Rigidbody2D'", "'mass'", "from 0 to 1e+06"}},
      {"TooManyParticles", {"TooManyParticles.json", "'Fx'", "maxParticles must be from 0 to 20000"}},
      {"DeepChildren", {"DeepChildren.json", "nest deeper than"}},
      {"DeepList", {"DeepList.json", "'Ship'", "'Recorder'", "'value", "nest deeper than 100"}},
      {"PlacesItself", {"Assets/Prefabs/Loop.json", "templates nest too deep"}},
  };
  HeadlessHost host(Hostile());
  // A sound scene is opened first, so that each failed load below has something it could damage.
  ASSERT_TRUE(host.LoadScene("Good"));
  for (auto& c : cases) {
    std::string err;
    EXPECT_FALSE(host.LoadScene(c.scene, &err)) << c.scene;
    for (auto& m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << c.scene << ": " << err << " lacks " << m;
    // The limit keeps deep damage from making a long message: a path that spells "[0]" for each of
    // 100 levels would take 300 characters on its own.
    EXPECT_LT(err.size(), 300u) << c.scene << ": " << err;
    // Nothing of the broken file went live; the open scene goes on.
    EXPECT_EQ(host.runtime().activeScene().name, "Good") << c.scene;
    // Good holds one object. A higher count means a half-built object stayed behind, 0 that the
    // open scene was torn down.
    EXPECT_EQ(host.runtime().objects().size(), 1u) << c.scene;
  }
}

TEST(HostileFiles, ATemplateThatCreatesItselfAsItWakesStopsAtTheTemplateDepth) {
  RegisterTestTypes();
  // The type is local to this file, so it is registered here, before the load that meets its name.
  ComponentRegistry::Global().Register<SelfSpawner>("SelfSpawner");
  HeadlessHost host(Hostile());
  SelfSpawner::spawned = 0;
  ASSERT_TRUE(host.LoadScene("Spawning"));
  // The chain of wakes runs inside the load; three further frames show that the count does not
  // grow later.
  host.Step(3);
  // One wake starts the chain and each allowed level adds one, so a limit of 3 would give 4.
  EXPECT_EQ(SelfSpawner::spawned, SceneLimits::kMaxTemplateDepth + 1);
  EXPECT_TRUE(host.log().Contains("Assets/Prefabs/Spawner.json: templates create one another", LogKind::Error));
}

TEST(HostileFiles, PhysicsValuesBox2DRefusesNeverReachIt) {
  RegisterTestTypes();
  HeadlessHost host(Hostile());
  // A polygon whose points lie on a line is left without a shape.
  ASSERT_TRUE(host.LoadScene("FlatPolygon"));
  host.Step(2);
  EXPECT_TRUE(host.log().Contains("points do not enclose an area", LogKind::Warning));

  // Values set by game code at run time: the body keeps its last pose.
  GameObject* go = host.runtime().CreateObject("Ball");
  auto* rb = go->AddComponent<Rigidbody2D>();
  go->AddComponent<CircleCollider2D>();
  // Two frames with good values first, so the body has a finite pose to fall back on.
  host.Step(2);
  float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  go->transform().SetPosition({nan, 0, 0});
  rb->SetVelocity({inf, 0});
  rb->AddForce({0, nan});
  // 1e30 is finite, so a test for NaN and infinity alone would let it pass, yet its square
  // overflows a float.
  rb->MovePosition({1e30f, 0});
  host.Step(3);
  EXPECT_TRUE(std::isfinite(rb->position().x) && std::isfinite(rb->position().y));
  EXPECT_TRUE(std::isfinite(rb->velocity().x));
  EXPECT_TRUE(host.log().Contains("Rigidbody2D on 'Ball'", LogKind::Error));
}

TEST(HostileFiles, InputScriptsThatDoNotFitGiveOneErrorNamingTheEntry) {
  // 1e999 is beyond the largest double, about 1.8e308, so the number itself is refused.
  // 99999999999 and 1e300 fit a double and fail only against the rule of their field, hence the
  // different messages.
  struct Case {
    const char* what;
    std::string text;
    std::string mention;
  } cases[] = {
      {"frame too large for any number",
       R"({ "events": [ { "frame": 1e999, "type": "mouse-down", "x": 1, "y": 1 } ] })",
       "events[0].frame: number out of range"},
      {"frame past an int", R"({ "events": [ { "frame": 99999999999, "type": "mouse-down", "x": 1, "y": 1 } ] })",
       "events[0]: needs \"frame\", a whole number from 1"},
      {"coordinate", R"({ "events": [ { "frame": 2, "type": "mouse-up", "x": 1, "y": 1e999 } ] })",
       "events[0].y: number out of range"},
      {"far coordinate", R"({ "events": [ { "frame": 2, "type": "mouse-up", "x": 3e38, "y": 1 } ] })",
       "events[0]: needs numbers \"x\" and \"y\""},
      {"frame time", R"({ "events": [], "frameTimes": [0.016, 1e999] })", "frameTimes[1]: number out of range"},
      {"long frame time", R"({ "events": [], "frameTimes": [0.016, 1e300] })", "frameTimes[1]: must be seconds"},
      {"finger", R"({ "events": [ { "frame": 1, "type": "touch-down", "finger": 1e20, "x": 1, "y": 1 } ] })",
       "\"finger\" must be a whole number"},
      {"deep nesting", R"({ "events": [ )" + std::string(5000, '[') + std::string(5000, ']') + "] }",
       "at events[0][0][0]"},
  };
  for (auto& c : cases) {
    InputScript s;
    std::string err;
    EXPECT_FALSE(InputScript::Parse(c.text, "run.json", s, err)) << c.what;
    // A search that may start only at position 0: the message has to begin with the name given to
    // Parse.
    EXPECT_EQ(err.rfind("run.json", 0), 0u) << c.what << ": " << err;
    EXPECT_NE(err.find(c.mention), std::string::npos) << c.what << ": " << err;
    // The 5000 nested brackets would give a path of some 15000 characters, so the message can show
    // only part of it.
    EXPECT_LT(err.size(), 300u) << c.what << ": " << err;
  }
}

}  // namespace
}  // namespace wf::test
