// Haptics: what reaches the backend for presets, taps, buzzes and vibration,
// and a silent game where no haptic device exists.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "TestComponents.h"
#include "platform/haptics/Haptics.h"

namespace wf::test {
namespace {

// The backend is static in Haptics, so each test installs its own recorder and Shutdown lets go of
// it afterwards.
class HapticsPlay : public ::testing::Test {
protected:
  void SetUp() override { Haptics::SetBackend(recorder); }
  void TearDown() override { Haptics::Shutdown(); }
  std::shared_ptr<RecordingHaptics> recorder = std::make_shared<RecordingHaptics>();
  const std::vector<HapticPattern>& played() const { return recorder->played; }
};

TEST_F(HapticsPlay, EveryPresetPlaysItsOwnPattern) {
  // Holds the steps of each preset as tuples, which have the ordering a std::set needs. A failed
  // insert reveals two presets with the same pattern.
  std::set<std::vector<std::tuple<float, float, float>>> distinct;
  const auto& names = EnumNames<HapticPresetType>::names;
  for (size_t i = 0; i < names.size(); ++i) {
    // Relies on the enum values running from 0 in the order of the names; the ToString check below
    // confirms the match.
    auto type = static_cast<HapticPresetType>(i);
    SCOPED_TRACE(names[i]);
    Haptics::PlayPreset(type);
    // The recorder is not cleared between presets, so the count shows that each call sends exactly
    // one pattern. None is sent as well, with no steps.
    ASSERT_EQ(played().size(), i + 1);
    const HapticPattern& p = played().back();
    EXPECT_EQ(p.kind, HapticPattern::Kind::Preset);
    EXPECT_EQ(p.preset, type);
    EXPECT_EQ(p.steps, PresetSteps(type));
    EXPECT_STREQ(ToString(type), names[i]);
    if (type == HapticPresetType::None) {
      EXPECT_TRUE(p.steps.empty()) << "None plays nothing";
      // The checks below need at least one step with some strength, which None does not have.
      continue;
    }
    EXPECT_GT(p.PeakIntensity(), 0);
    EXPECT_GT(p.Duration(), 0);
    EXPECT_LT(p.Duration(), 0.5f) << "presets are short";
    std::vector<std::tuple<float, float, float>> key;
    for (auto& s : p.steps) {
      EXPECT_GE(s.intensity, 0);
      EXPECT_LE(s.intensity, 1);
      EXPECT_GE(s.sharpness, 0);
      EXPECT_LE(s.sharpness, 1);
      EXPECT_GT(s.duration, 0);
      key.emplace_back(s.intensity, s.sharpness, s.duration);
    }
    EXPECT_TRUE(distinct.insert(key).second) << "two presets share one pattern";
  }
  EXPECT_GT(PresetSteps(HapticPresetType::HeavyImpact)[0].intensity,
            PresetSteps(HapticPresetType::LightImpact)[0].intensity);
}

TEST_F(HapticsPlay, CustomHapticsAndVibrationKeepTheirValuesWithinRange) {
  // Out-of-range values are pulled in, not refused: an emphasis of (3, -1) is recorded as (1, 0).
  // A constant with NaN intensity and duration -2 gets 0 for both.
  struct Case {
    HapticPattern::Kind kind;
    std::function<void()> play;
    HapticStep step;
  } cases[] = {
      {HapticPattern::Kind::Transient,
       [] { Haptics::PlayTransient(0.4f, 0.7f); },
       {0.4f, 0.7f, Haptics::kTransientSeconds}},
      {HapticPattern::Kind::Transient, [] { Haptics::PlayEmphasis(3, -1); }, {1, 0, Haptics::kTransientSeconds}},
      {HapticPattern::Kind::Continuous, [] { Haptics::PlayContinuous(1, 1, 0.25f); }, {1, 1, 0.25f}},
      {HapticPattern::Kind::Continuous, [] { Haptics::PlayConstant(NAN, 0.5f, -2); }, {0, 0.5f, 0}},
      {HapticPattern::Kind::Vibration, [] { Haptics::Vibrate(); }, {1, 0.5f, Haptics::kVibrationSeconds}},
  };
  for (auto& c : cases) {
    // Clearing before each case lets the checks use index 0 and expect exactly one pattern.
    recorder->played.clear();
    c.play();
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].kind, c.kind);
    EXPECT_EQ(played()[0].preset, HapticPresetType::None) << "the continuous fallback is None unless asked";
    ASSERT_EQ(played()[0].steps.size(), 1u);
    EXPECT_EQ(played()[0].steps[0], c.step);
  }
  recorder->played.clear();
  Haptics::PlayContinuous(0.5f, 0.5f, 1, HapticPresetType::SoftImpact);
  EXPECT_EQ(played().at(0).preset, HapticPresetType::SoftImpact);
}

TEST(HapticsDevice, WithoutAHapticDeviceEverythingIsSilent) {
  // Drops any backend left by an earlier test, so that Initialize has to choose one itself.
  Haptics::Shutdown();
  HeadlessHost host(TestContent());  // SDL's dummy drivers: no haptic device
  Haptics::Initialize();
  EXPECT_TRUE(Haptics::initialized());
  EXPECT_STREQ(Haptics::backend().name(), "silent");
  // These calls have no result to check; the point is that they return normally on the silent
  // backend.
  Haptics::PlayPreset(HapticPresetType::HeavyImpact);
  Haptics::PlayTransient(1, 1);
  Haptics::PlayContinuous(1, 1, 2);
  Haptics::Vibrate();

  // The rumble backend is also tried directly: Open must fail and give a reason, and Play after
  // that failure must still return.
  SdlRumbleHaptics rumble;
  std::string error;
  EXPECT_FALSE(rumble.Open(error));
  EXPECT_FALSE(error.empty());
  rumble.Play({HapticPattern::Kind::Vibration, HapticPresetType::None, {{1, 1, 1}}});
  Haptics::Shutdown();
  EXPECT_FALSE(Haptics::initialized());
}

TEST(HapticsDevice, PlayingBeforeInitialiseOpensTheDeviceFirst) {
  Haptics::Shutdown();
  // No Initialize call comes first; playing has to do that itself.
  Haptics::PlayPreset(HapticPresetType::Selection);
  EXPECT_TRUE(Haptics::initialized());
  auto recorder = std::make_shared<RecordingHaptics>();
  Haptics::SetBackend(recorder);
  // Initialize must not replace the recorder with a device it opens itself, which is why the
  // address of the backend is compared.
  Haptics::Initialize();
  EXPECT_EQ(&Haptics::backend(), recorder.get()) << "an installed backend stays";
  Haptics::Shutdown();
}

}  // namespace
}  // namespace wf::test
