// Lifecycle order, activation, destruction and scene replacement.
#include <gtest/gtest.h>

#include "TestComponents.h"

namespace wf::test {
namespace {

// Runs scenes frame by frame on a headless host and compares what the components report with the
// expected order. Recorder components add lines such as "A.Awake" to the one list behind Calls(),
// shared by all objects, so a test can compare whole sequences across objects. Loading through the
// host and waking take effect at once, while Start, destruction and scene changes asked for by
// game code wait for host.Step(). Most checks therefore come in pairs, one before and one after a
// step.
class Lifecycle : public ::testing::Test {
protected:
  // The host member is already built when this runs; what matters is that the types are registered
  // before a scene is loaded. The call list outlives a single test, so lines of an earlier one are
  // dropped here.
  void SetUp() override {
    RegisterTestTypes();
    Calls().clear();
  }
  HeadlessHost host{TestContent()};
};

TEST_F(Lifecycle, LoadRunsAwakeAndOnEnablePerObjectThenStartBeforeTheFirstUpdate) {
  ASSERT_TRUE(host.LoadScene("Lifecycle"));
  // The disabled second Recorder on B wakes but is not enabled; Sleeper does not wake.
  std::vector<std::string> load = {"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable",
                                   "B.Awake", "B.OnEnable", "B.Awake"};
  // Compared before any Step, as waking is part of the load. Each object finishes Awake and
  // OnEnable before the next begins, with parent A ahead of its child A1.
  EXPECT_EQ(Calls(), load);
  host.Step();
  std::vector<std::string> first = load;
  // Three Starts only: the disabled Recorder on B and the inactive Sleeper get none. Updates leave
  // no line in the list; Recorder counts them in its updates field.
  for (const char* s : {"A.Start", "A1.Start", "B.Start"}) first.push_back(s);
  EXPECT_EQ(Calls(), first);
}

TEST_F(Lifecycle, FieldsAndReferencesComeFromTheFile) {
  ASSERT_TRUE(host.LoadScene("Lifecycle"));
  GameObject* a1 = host.runtime().Find("A1");
  ASSERT_NE(a1, nullptr);
  // A1 wakes before B, yet its reference already leads there: a reference may point ahead in the
  // load order.
  EXPECT_EQ(a1->GetComponent<Recorder>()->other.get(), host.runtime().Find("B"));
  auto recs = host.runtime().Find("B")->GetComponents<Recorder>();
  ASSERT_EQ(recs.size(), 2u);
  // GetComponents includes disabled components, and the two on B come in a fixed order, the
  // enabled one first.
  EXPECT_EQ(recs[0]->value, 7);
  EXPECT_FALSE(recs[1]->enabled());
  EXPECT_EQ(a1->transform().parent(), &host.runtime().Find("A")->transform());
}

TEST_F(Lifecycle, AnObjectInactiveAtLoadWakesOnlyWhenActivated) {
  ASSERT_TRUE(host.LoadScene("Lifecycle"));
  host.Step(3);
  GameObject* sleeper = nullptr;
  // Walks the full object list, because Find passes over inactive objects.
  for (auto& go : host.runtime().objects())
    if (go->name == "Sleeper") sleeper = go.get();
  ASSERT_NE(sleeper, nullptr);
  auto* rec = sleeper->GetComponent<Recorder>();
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Sleeper.Awake"), 0);
  EXPECT_EQ(host.runtime().Find("Sleeper"), nullptr) << "Find sees active objects only";
  // Five are A, A1, two on B and Sleeper. The default search on the next line leaves out the
  // disabled one on B and Sleeper, which gives three.
  EXPECT_EQ(host.runtime().FindObjectsOfType<Recorder>(true).size(), 5u);
  EXPECT_EQ(host.runtime().FindObjectsOfType<Recorder>().size(), 3u) << "active and enabled only";

  sleeper->SetActive(true);
  // SetActive wakes the object before it returns, with no Step between. Taking the last two
  // entries is valid because the load has already put seven in the list.
  EXPECT_EQ(std::vector<std::string>(Calls().end() - 2, Calls().end()),
            (std::vector<std::string>{"Sleeper.Awake", "Sleeper.OnEnable"}));
  EXPECT_EQ(rec->updates, 0);
  host.Step();
  EXPECT_EQ(Calls().back(), "Sleeper.Start");
  EXPECT_EQ(rec->updates, 1);

  // Off and on again within one frame still runs OnDisable, but Awake and Start belong to the
  // object's whole life and stay at one each.
  sleeper->SetActive(false);
  sleeper->SetActive(true);
  host.Step();
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Sleeper.Awake"), 1);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Sleeper.Start"), 1);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Sleeper.OnDisable"), 1);
}

TEST_F(Lifecycle, DeactivatingAParentStopsUpdatesOfTheSubtree) {
  ASSERT_TRUE(host.LoadScene("Lifecycle"));
  host.Step();
  GameObject* a = host.runtime().Find("A");
  // Fetched while A is still active; afterwards Find would not return A1.
  auto* child = host.runtime().Find("A1")->GetComponent<Recorder>();
  a->SetActive(false);
  // The child's own flag stays true. Only the combined state, which takes in the parents, turns
  // false, and that is the one that stops updates.
  EXPECT_FALSE(child->gameObject().activeInHierarchy());
  EXPECT_TRUE(child->gameObject().activeSelf());
  int before = child->updates;
  host.Step(2);
  EXPECT_EQ(child->updates, before);
  // The last line is still the child's OnDisable after two more frames, so nothing in the subtree
  // was called since.
  EXPECT_EQ(Calls().back(), "A1.OnDisable");
}

TEST_F(Lifecycle, DestroyHappensAtTheEndOfTheFrameWithDisableThenDestroy) {
  ASSERT_TRUE(host.LoadScene("Lifecycle"));
  host.Step();
  GameObject* a = host.runtime().Find("A");
  // A Ref turns false once its object is gone, whereas the raw pointer a must not be used after
  // the next Step.
  Ref<GameObject> ref = a;
  Ref<Recorder> childRec = host.runtime().Find("A1")->GetComponent<Recorder>();
  Destroy(a);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  // Cleared after Destroy and before Step, so the list compared below holds only what the end of
  // the frame does.
  Calls().clear();
  host.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRec) << "children go with their parent";
  // The whole subtree is disabled before the first OnDestroy runs, parent first in both passes. A
  // component may thus find its children disabled but not yet destroyed.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.OnDisable", "A1.OnDisable", "A.OnDestroy", "A1.OnDestroy"}));
}

TEST_F(Lifecycle, DelayedDestructionCountsScaledTime) {
  ASSERT_TRUE(host.LoadScene("Lifecycle"));
  Ref<GameObject> b = host.runtime().Find("B");
  host.runtime().timeScale = 0.5f;
  // At half speed one scaled second takes two real ones, 120 steps at 60 a second. The checks
  // after 119 and 121 steps leave one step on each side for rounding.
  Destroy(b.get(), 1.0f);
  host.Step(119);
  EXPECT_TRUE(b);
  host.Step(2);
  EXPECT_FALSE(b);
}

TEST_F(Lifecycle, SceneReplacementHappensAtTheEndOfTheFrameAndKeepsSurvivors) {
  ASSERT_TRUE(host.LoadScene("Lifecycle"));
  host.Step();
  GameObject* keeper = host.runtime().CreateObject("Keeper");
  keeper->AddComponent<Recorder>();
  DontDestroyOnLoad(keeper);
  Ref<GameObject> a = host.runtime().Find("A");

  // The old scene is still the active one while its objects end.
  struct SceneAtDestroy : Component {
    // Points at a string of the test, which has to outlive the component; the component ends in
    // the Step below.
    std::string* out;
    void OnDestroy() override { *out = SceneManager::GetActiveScene().name; }
  };
  std::string seen;
  host.runtime().Find("B")->AddComponent<SceneAtDestroy>()->out = &seen;

  // Unlike host.LoadScene, this call only asks for the change. True means the request was
  // accepted, and the old scene stays whole until the Step.
  ASSERT_TRUE(SceneManager::LoadScene("Second"));
  EXPECT_TRUE(a) << "nothing changes before the end of the frame";
  EXPECT_EQ(host.runtime().activeScene().name, "Lifecycle");
  host.Step();
  EXPECT_FALSE(a);
  EXPECT_EQ(seen, "Lifecycle");
  EXPECT_EQ(host.runtime().activeScene().name, "Second");
  EXPECT_NE(host.runtime().Find("C"), nullptr);
  ASSERT_NE(host.runtime().Find("Keeper"), nullptr);
  EXPECT_EQ(host.runtime().Find("Keeper")->scene()->name, "DontDestroyOnLoad");

  // An object made in a scene and put under the keeper goes with the keeper:
  // it outlives the next load and names the keeper's scene, not the freed one.
  GameObject* child = host.runtime().CreateObject("Keeper's child");
  child->transform().SetParent(&host.runtime().Find("Keeper")->transform(), false);
  EXPECT_EQ(child->scene()->name, "DontDestroyOnLoad");
  ASSERT_TRUE(SceneManager::LoadScene("Lifecycle"));
  host.Step();
  ASSERT_NE(host.runtime().Find("Keeper's child"), nullptr);
  EXPECT_EQ(host.runtime().Find("Keeper's child")->scene()->name, "DontDestroyOnLoad");
}

TEST_F(Lifecycle, TheThreeFormsOfSceneReference) {
  // Accepted are the bare name, the path below Assets without extension, and the full path with
  // it. A path that starts midway, or a full path lacking ".json", is refused and not completed by
  // guessing.
  struct Case {
    const char* ref;
    bool ok;
  } cases[] = {{"1", true},
               {"Scenes/Levels/Intro/1", true},
               {"Assets/Scenes/Levels/Intro/1.json", true},
               {"Levels/Intro/1", false},
               {"Assets/Scenes/Levels/Intro/1", false},
               {"Nowhere", false}};
  for (auto& c : cases) {
    std::string err;
    EXPECT_EQ(host.LoadScene(c.ref, &err), c.ok) << c.ref << ": " << err;
    if (c.ok) {
      // Whichever form was used, the scene stores the full path and the bare name, so later
      // comparisons need not know the form.
      EXPECT_EQ(host.runtime().activeScene().path, "Assets/Scenes/Levels/Intro/1.json") << c.ref;
      EXPECT_EQ(host.runtime().activeScene().name, "1") << c.ref;
    } else {
      // The error quotes the reference as it was written, so it can be found in the calling code.
      EXPECT_NE(err.find(c.ref), std::string::npos) << err;
    }
  }
}

TEST_F(Lifecycle, PlacedTemplatesTakeOverridesAndInstantiateWakesAtOnce) {
  ASSERT_TRUE(host.LoadScene("Placed"));
  GameObject* star = host.runtime().Find("Star");
  ASSERT_NE(star, nullptr);
  // The template's own value is 1, as the fresh copy at the end of this test shows; the 5 comes
  // from the placement.
  EXPECT_EQ(star->GetComponent<Recorder>()->value, 5);
  GameObject* glow = &star->transform().Find("Glow")->gameObject();
  EXPECT_EQ(glow->GetComponent<Recorder>()->value, 9);
  // The reference has to be redirected to this copy's own Glow; one left on the template or on
  // another copy would fail here.
  EXPECT_EQ(star->GetComponent<Recorder>()->other.get(), glow) << "template-internal reference";
  EXPECT_EQ(host.runtime().Find("Holder")->GetComponent<Recorder>()->other.get(), glow)
      << "reference into a placed template";
  EXPECT_EQ(glow->transform().position(), Vector3(3, 5, 0));
  // The placement's own components come after the template's and refer in the placing file.
  auto recorders = star->GetComponents<Recorder>();
  ASSERT_EQ(recorders.size(), 2u);
  EXPECT_EQ(recorders[1]->value, 7);
  EXPECT_EQ(recorders[1]->other.get(), host.runtime().Find("Holder"));
  EXPECT_EQ(host.runtime().Find("Bare")->GetComponent<Recorder>()->other.get(), nullptr)
      << "an override of null clears the template's reference";
  EXPECT_EQ(host.runtime().Find("Pointed")->GetComponent<Recorder>()->other.get(), host.runtime().Find("Holder"))
      << "an override's reference replaces the template's";

  std::string err;
  PrefabRef p = host.runtime().loader().LoadPrefab("Prefabs/Pickup", err);
  ASSERT_TRUE(p) << err;
  // Cleared after the template is loaded, so only calls made by Instantiate are compared.
  Calls().clear();
  GameObject* made = Instantiate(p, Vector3(-2, 1, 0), 90, &host.runtime().Find("Holder")->transform());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Pickup.Awake", "Pickup.OnEnable", "Glow.Awake", "Glow.OnEnable"}));
  // A quarter turn takes (0, 1) to (-1, 0); added to the copy's place (-2, 1), that gives (-3, 1).
  Vector3 g = made->transform().Find("Glow")->position();
  EXPECT_NEAR(g.x, -3, 1e-5);  // the child's (0, 1) turned by 90 degrees
  EXPECT_NEAR(g.y, 1, 1e-5);
  EXPECT_EQ(made->GetComponent<Recorder>()->value, 1) << "the template itself is unchanged by overrides";
}

}  // namespace
}  // namespace wf::test

namespace {
using namespace wf;
using namespace wf::test;

TEST(References, AnIndexPicksAmongSeveralComponentsOfAType) {
  RegisterTestTypes();
  HeadlessHost host(TestContent());
  std::string err;
  ASSERT_TRUE(host.LoadScene("Peers", &err)) << err;
  // Follows the reference held by the named object's first Recorder. The value read at the far end
  // tells which of several Recorders on one object was picked.
  auto value = [&](const char* name) { return host.runtime().Find(name)->GetComponent<Recorder>()->peer->value; };
  EXPECT_EQ(value("First"), 1);
  EXPECT_EQ(value("Second"), 2);
  EXPECT_EQ(value("Second By Type"), 2);
  EXPECT_EQ(value("Unnamed Placement"), 1) << "a placement without a name is reached by its template's name";
  // A component number that cannot be met fails the whole load, with the object and the number in
  // the error, instead of leaving an empty reference.
  EXPECT_FALSE(host.LoadScene("PeersBad", &err));
  EXPECT_NE(err.find("object 'Third'"), std::string::npos) << err;
  EXPECT_NE(err.find("component number 2"), std::string::npos) << err;
}

}  // namespace
