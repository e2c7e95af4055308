// The stars ledger: best counts per level that never go down, and the cached
// total that Save keeps in step with the stored counts.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "levels/Levels.h"
#include "platform/scene/Runtime.h"
#include "progress/StarsManager.h"

namespace wf::test {
namespace {

using Stars = ProgressTest;

const LevelId kIntro1(LevelGroup::Intro, "1");

// The total as the stored keys give it, bypassing every cache.
int StoredTotal() {
  int sum = 0;
  for (const Level& level : Levels::All()) sum += Prefs::GetInt(ProgressStore::StarsKey(level.Id()));
  return sum;
}

TEST_F(Stars, EmptyStoreReadsZeroAndWritesNothing) {
  EXPECT_EQ(StarsManager::Get(), 0);
  EXPECT_EQ(StarsManager::Get(kIntro1), 0);
  EXPECT_EQ(StarsManager::GetGroupStars(LevelGroup::Intro), 0);
  EXPECT_FALSE(StarsManager::Save(kIntro1, 0));  // 0 is not better than the default 0
  EXPECT_FALSE(StarsManager::Save(kIntro1, -1));
  EXPECT_FALSE(Prefs::HasKey("player.stars.Intro/1"));
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(Stars, BestOnlyRisesAndTheCachedTotalFollows) {
  ASSERT_EQ(StarsManager::Get(), 0);  // the total is computed before any save
  struct Step {
    int save;
    bool improved;
    int best;
    int total;
  };
  const Step steps[] = {{2, true, 2, 2}, {2, false, 2, 2}, {3, true, 3, 3}, {1, false, 3, 3}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.save);
    EXPECT_EQ(StarsManager::Save(kIntro1, s.save), s.improved);
    EXPECT_EQ(StarsManager::Get(kIntro1), s.best);
    EXPECT_EQ(Prefs::GetInt("player.stars.Intro/1"), s.best);
    EXPECT_EQ(StarsManager::Get(), s.total);
  }
}

TEST_F(Stars, TotalMatchesTheStoredKeysWhetherAskedBeforeOrAfterSaves) {
  Prefs::SetInt("player.stars.Enemies/2", 1);  // saved in an earlier run
  EXPECT_EQ(StarsManager::Get(), 1);
  StarsManager::Save(LevelId("Intro/2"), 3);
  StarsManager::Save(LevelId("Enemies/2"), 2);
  StarsManager::Save(LevelId("CircleWorld/5"), 1);
  StarsManager::Save(LevelId("Intro/2"), 1);
  EXPECT_EQ(StarsManager::Get(), 6);
  EXPECT_EQ(StoredTotal(), 6);
  // A level outside the catalogue keeps its own best but is not in the total.
  EXPECT_TRUE(StarsManager::Save(LevelId("Test/1"), 2));
  EXPECT_EQ(StarsManager::Get(LevelId("Test/1")), 2);
  EXPECT_EQ(StarsManager::Get(), 6);

  RestartGame();
  EXPECT_EQ(StarsManager::Get(), 6);
  EXPECT_EQ(StarsManager::GetGroupStars(LevelGroup::Intro), 3);
  EXPECT_EQ(StarsManager::GetGroupStars(LevelGroup::Enemies), 2);
  EXPECT_EQ(StarsManager::GetGroupStars(LevelGroup::Test), 0);
}

TEST_F(Stars, GroupStarsAreNotCached) {
  EXPECT_EQ(StarsManager::GetGroupStars(LevelGroup::VortexLand), 0);
  Prefs::SetInt("player.stars.VortexLand/4", 2);  // written behind the ledger's back
  EXPECT_EQ(StarsManager::GetGroupStars(LevelGroup::VortexLand), 2);
}

TEST_F(Stars, PossibleStarsPerGroup) {
  const std::pair<LevelGroup, int> cases[] = {{LevelGroup::Intro, 12},
                                              {LevelGroup::Enemies, 15},
                                              {LevelGroup::VortexLand, 15},
                                              {LevelGroup::CircleWorld, 15},
                                              {LevelGroup::Test, 0}};
  for (const auto& [group, stars] : cases)
    EXPECT_EQ(StarsManager::GetGroupPossibleStars(group), stars) << ToString(group);
}

TEST_F(Stars, DamagedCountsReadAsZeroWithOneWarningEachAndStayUntilBeaten) {
  Prefs::SetString("player.stars.Intro/3", "three");  // a text where a count belongs
  Prefs::SetInt("player.stars.Intro/4", -2);          // no save ever writes a negative best
  Prefs::SetInt("player.stars.Enemies/1", 2);
  for (int i = 0; i < 3; ++i) {  // every query reads the store again
    EXPECT_EQ(StarsManager::Get(LevelId("Intro/3")), 0);
    EXPECT_EQ(StarsManager::Get(LevelId("Intro/4")), 0);
    EXPECT_EQ(StarsManager::GetGroupStars(LevelGroup::Intro), 0);
  }
  EXPECT_EQ(StarsManager::Get(), 2);

  const auto warnings = Warnings();
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("player.stars.Intro/3"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("three"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("player.stars.Intro/4"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[1].find("-2"), std::string::npos) << warnings[1];
  EXPECT_EQ(Prefs::GetString("player.stars.Intro/3"), "three");  // untouched by reading
  EXPECT_EQ(Prefs::GetInt("player.stars.Intro/4"), -2);

  // A completion writes the key again, and the total moves by the full count.
  EXPECT_TRUE(StarsManager::Save(LevelId("Intro/3"), 1));
  EXPECT_EQ(Prefs::GetInt("player.stars.Intro/3"), 1);
  EXPECT_EQ(StarsManager::Get(), 3);
  EXPECT_EQ(Warnings().size(), 2u);
}

}  // namespace
}  // namespace wf::test
