// Paid content: group and level prices, purchases against the total of best
// stars (nothing is spent), and the stored lists with their reload.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "ProgressFixture.h"
#include "levels/Levels.h"
#include "platform/scene/Runtime.h"
#include "progress/PaidLevelGroupsManager.h"
#include "progress/PaidLevelsManager.h"
#include "progress/StarsManager.h"

namespace wf::test {
namespace {

using Paid = ProgressTest;
using Groups = std::vector<LevelGroup>;

// Completes levels with new best counts.
void Earn(std::initializer_list<std::pair<const char*, int>> bests) {
  // Save must return true for each pair. A failed ASSERT leaves only this helper, so the calling
  // test would go on with fewer stars than it counts on.
  for (const auto& [level, stars] : bests) ASSERT_TRUE(StarsManager::Save(LevelId(level), stars)) << level;
}

TEST_F(Paid, PricesAndWhatAnEmptyStoreOpens) {
  // Intro counts as paid with nothing stored; the ledger supplies it itself.
  EXPECT_EQ(PaidLevelGroupsManager::Paid(), Groups{LevelGroup::Intro});
  struct Case {
    LevelGroup group;
    int price;
    bool paymentRequired;
  };
  const Case cases[] = {{LevelGroup::Intro, 0, false},
                        {LevelGroup::Test, 0, false},
                        {LevelGroup::Enemies, 6, true},
                        {LevelGroup::VortexLand, 15, true},
                        {LevelGroup::CircleWorld, 21, true}};
  // Paid and payment required are separate questions: Test costs 0 and so needs no payment, yet it
  // is not in the paid list.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.group));
    EXPECT_EQ(PaidLevelGroupsManager::GetLevelGroupPrice(c.group), c.price);
    EXPECT_EQ(PaidLevelGroupsManager::IsPaymentRequired(c.group), c.paymentRequired);
    EXPECT_EQ(PaidLevelGroupsManager::IsLevelGroupPaid(c.group), c.group == LevelGroup::Intro);
  }

  // The levels listed in the tree are free. Test/1 and Test/2 have prices and are not among them,
  // which is why they are asked for by name below.
  for (const Level& level : Levels::All()) {
    EXPECT_FALSE(PaidLevelsManager::IsPaymentRequired(level.Id())) << level.Id().ToString();
    EXPECT_EQ(PaidLevelsManager::GetLevelPrice(level.Id()), 0) << level.Id().ToString();
  }
  EXPECT_EQ(PaidLevelsManager::GetLevelPrice(LevelId("Test/1")), 2);
  EXPECT_EQ(PaidLevelsManager::GetLevelPrice(LevelId("Test/2")), 1);
  EXPECT_TRUE(PaidLevelsManager::IsPaymentRequired(LevelId("Test/1")));
  EXPECT_TRUE(PaidLevelsManager::Paid().empty());
  EXPECT_FALSE(Prefs::HasKey("progress.levelGroups.paid"));  // reading writes nothing
  EXPECT_FALSE(Prefs::HasKey("progress.levels.paid"));
}

TEST_F(Paid, TooFewStarsBuyNothing) {
  // 3 + 2 = 5 stars, one short of the 6 that Enemies costs.
  Earn({{"Intro/1", 3}, {"Intro/2", 2}});
  EXPECT_FALSE(PaidLevelGroupsManager::Buy(LevelGroup::Enemies));
  // A refused purchase does not even write the list that holds only Intro.
  EXPECT_FALSE(Prefs::HasKey("progress.levelGroups.paid"));
  EXPECT_EQ(PaidLevelGroupsManager::Paid(), Groups{LevelGroup::Intro});
  EXPECT_TRUE(PaidLevelGroupsManager::IsPaymentRequired(LevelGroup::Enemies));
}

TEST_F(Paid, EnoughStarsOpenAGroupForGoodWithoutSpendingThem) {
  // 3 + 3 = 6 stars, exactly the price: reaching it is enough.
  Earn({{"Intro/1", 3}, {"Intro/2", 3}});
  EXPECT_TRUE(PaidLevelGroupsManager::Buy(LevelGroup::Enemies));
  // The whole list in memory is written, with the Intro that was not stored before.
  EXPECT_EQ(Prefs::GetString("progress.levelGroups.paid"), "Intro;Enemies");
  EXPECT_EQ(StarsManager::Get(), 6);
  EXPECT_EQ(Prefs::GetInt("player.stars.Intro/1") + Prefs::GetInt("player.stars.Intro/2"), 6);
  EXPECT_FALSE(PaidLevelGroupsManager::IsPaymentRequired(LevelGroup::Enemies));
  // VortexLand costs 15 and the total is still 6, so the list stays as it was.
  EXPECT_FALSE(PaidLevelGroupsManager::Buy(LevelGroup::VortexLand));
  EXPECT_EQ(Prefs::GetString("progress.levelGroups.paid"), "Intro;Enemies");

  // The reload puts Intro in front of the stored list, Intro included.
  RestartGame();
  // The stored text holds Intro and Enemies, and one more Intro goes in front. Lookups are not
  // affected by the repeat.
  EXPECT_EQ(PaidLevelGroupsManager::Paid(), (Groups{LevelGroup::Intro, LevelGroup::Intro, LevelGroup::Enemies}));
  EXPECT_FALSE(PaidLevelGroupsManager::IsPaymentRequired(LevelGroup::Enemies));
  EXPECT_TRUE(PaidLevelGroupsManager::IsPaymentRequired(LevelGroup::VortexLand));
  // Nine more stars: 6 + 9 = 15, the price of VortexLand. Stars that had been spent on Enemies
  // would leave only 9.
  Earn({{"Intro/3", 3}, {"Enemies/1", 3}, {"Enemies/2", 3}});
  ASSERT_EQ(StarsManager::Get(), 15);
  EXPECT_TRUE(PaidLevelGroupsManager::Buy(LevelGroup::VortexLand));
  // The next write stores the repeated Intro as well, so the text gains one with each reload that
  // is followed by a purchase.
  EXPECT_EQ(Prefs::GetString("progress.levelGroups.paid"), "Intro;Intro;Enemies;VortexLand");
}

TEST_F(Paid, AGroupWithoutAPriceIsAlwaysAdded) {
  // With no stars at all, a price of 0 is met. The group is still added and stored, although it
  // could be played without that.
  EXPECT_TRUE(PaidLevelGroupsManager::Buy(LevelGroup::Test));
  EXPECT_EQ(Prefs::GetString("progress.levelGroups.paid"), "Intro;Test");
  EXPECT_TRUE(PaidLevelGroupsManager::IsLevelGroupPaid(LevelGroup::Test));
}

TEST_F(Paid, LevelsAreBoughtLikeGroups) {
  const LevelId test1("Test/1");
  // One star: too few for Test/1 at 2, enough for Test/2 at 1.
  Earn({{"Intro/1", 1}});
  EXPECT_FALSE(PaidLevelsManager::Buy(test1));
  EXPECT_FALSE(Prefs::HasKey("progress.levels.paid"));
  EXPECT_TRUE(PaidLevelsManager::Buy(LevelId("Test/2")));
  // The total is now 2, which buys Test/1 although Test/2 was bought before; a spent star would
  // leave only 1.
  Earn({{"Intro/2", 1}});
  ASSERT_EQ(StarsManager::Get(), 2);
  EXPECT_TRUE(PaidLevelsManager::Buy(test1));
  // Entries stand in the order of purchase, not of level number.
  EXPECT_EQ(Prefs::GetString("progress.levels.paid"), "Test/2;Test/1");
  EXPECT_FALSE(PaidLevelsManager::IsPaymentRequired(test1));

  RestartGame();
  // Unlike the groups, the levels get no entry of their own in front, so the reload gives back
  // just the stored list.
  EXPECT_EQ(PaidLevelsManager::Paid(), (std::vector<LevelId>{LevelId("Test/2"), test1}));
  EXPECT_FALSE(PaidLevelsManager::IsPaymentRequired(test1));
}

}  // namespace
}  // namespace wf::test
