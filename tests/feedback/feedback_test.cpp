// Haptic objects and spawned effects.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "effects/FxManager.h"
#include "effects/Haptic.h"
#include "platform/host/Hosts.h"
#include "platform/scene/SceneLoader.h"

namespace wf {
namespace {

HeadlessHost::Options Content() {
  HeadlessHost::Options o;
  o.contentRoot = WF_TEST_DATA "/content";
  return o;
}

// Swaps the haptics backend for a recorder, so that tests can read what was played from
// recorder->played. The old backend is saved before the scene load that may fail, because TearDown
// runs even after a failed SetUp and puts it back.
class Feedback : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGameTypes();
    recorder = std::make_shared<RecordingHaptics>();
    previous = Haptics::SetBackend(recorder);
    std::string err;
    ASSERT_TRUE(host.LoadScene("Haptics", &err)) << err;
  }
  void TearDown() override { Haptics::SetBackend(previous); }
  // Finds inactive objects too: "Root/Child".
  GameObject* Obj(const std::string& path) {
    // Without a slash, find returns npos and substr keeps the whole path as the root name.
    // "Root/Child" splits into "Root" and, past the slash, "Child".
    std::string root = path.substr(0, path.find('/'));
    for (GameObject* go : SceneManager::GetActiveScene().GetRootGameObjects()) {
      if (go->name != root) continue;
      if (root == path) return go;
      Transform* t = go->transform().Find(path.substr(root.size() + 1));
      // The first root with a matching name decides: if it lacks the child, the answer is null and
      // no further root is tried.
      return t ? &t->gameObject() : nullptr;
    }
    return nullptr;
  }

  HeadlessHost host{Content()};
  std::shared_ptr<RecordingHaptics> recorder;
  std::shared_ptr<IHapticsBackend> previous;
};

TEST_F(Feedback, RunPlaysTheFirstHapticOfAnObjectThatIsItselfActive) {
  using K = HapticPattern::Kind;
  // kind and duration count only where plays is true, and a negative duration means that the
  // length is not checked.
  struct Case {
    const char* object;
    bool plays;
    K kind;
    float duration;
  };
  const Case cases[] = {
      {"Off Parent/Buzz Under Off Parent", true, K::Continuous, 0.25f},  // its own flag is on
      {"Off Buzz", false, K::Preset, 0},
      {"Tap", true, K::Transient, Haptics::kTransientSeconds},
      {"Success", true, K::Preset, -1},  // the preset, not the vibration after it
      {"Plain", true, K::Vibration, Haptics::kVibrationSeconds},
      {"Nothing", false, K::Preset, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    // Emptied for each row, so that the size and entry 0 belong to this object alone.
    recorder->played.clear();
    GameObject* go = Obj(c.object);
    ASSERT_NE(go, nullptr);
    VibrationManager::Run(go);
    ASSERT_EQ(recorder->played.size(), c.plays ? 1u : 0u);
    if (!c.plays) continue;
    EXPECT_EQ(recorder->played[0].kind, c.kind);
    if (c.duration >= 0) {
      EXPECT_NEAR(recorder->played[0].Duration(), c.duration, 1e-6);
    }
  }
  recorder->played.clear();
  VibrationManager::Run(static_cast<GameObject*>(nullptr));
  EXPECT_TRUE(recorder->played.empty());
}

TEST_F(Feedback, HapticsLogWhatTheyStart) {
  VibrationManager::Run(Obj("Success"));
  VibrationManager::Run(Obj("Tap"));
  VibrationManager::Run(Obj("Plain"));
  EXPECT_TRUE(host.log().Contains("Haptic start:Success"));
  EXPECT_TRUE(host.log().Contains("CustomHaptic start"));
  EXPECT_TRUE(host.log().Contains("UnitiVibration start"));
  // The recorder keeps the order of the calls, so entry 0 comes from "Success", which ran first.
  ASSERT_EQ(recorder->played[0].preset, HapticPresetType::Success);
}

TEST_F(Feedback, EachSpawnedEffectLivesFiveSecondsOfGameTime) {
  std::string err;
  PrefabRef spark = host.runtime().loader().LoadPrefab("Prefabs/Spark", err);
  ASSERT_TRUE(spark) << err;
  EXPECT_EQ(FxManager::RunFx(nullptr, Vector3(1, 1, 0)), nullptr);
  GameObject* a = FxManager::RunFx(spark, Vector3(1, 2, 0));
  GameObject* b = FxManager::RunFx(spark, Vector3(1, 2, 0));
  ASSERT_TRUE(a && b && a != b);
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(a->transform().position(), Vector3(1, 2, 0));
  // These references test false once their object is destroyed, so they can be checked after the
  // effects' end, when the raw pointers must no longer be used.
  Ref<GameObject> ra = a, rb = b;
  Time::SetTimeScale(0.5f);  // game time: 5 s take 10 s of frames
  // At half speed 9.8 s of frames make 4.9 s of game time, just short of the limit; the 0.4 s that
  // follow bring it to 5.1 s.
  host.StepSeconds(9.8);
  EXPECT_TRUE(ra && rb);
  host.StepSeconds(0.4);
  EXPECT_FALSE(ra || rb);
  // The checks above are EXPECTs, which do not leave the test, so the normal pace is restored even
  // when one of them fails.
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace wf
