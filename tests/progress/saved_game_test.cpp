// The saved game: the stored texts of the progress keys, a round trip through
// a restart, and damaged texts that must neither stop the game nor lose the
// good part of the save.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ProgressFixture.h"
#include "levels/Levels.h"
#include "platform/scene/Runtime.h"
#include "progress/PaidLevelGroupsManager.h"
#include "progress/PaidLevelsManager.h"
#include "progress/StarsManager.h"

namespace wf::test {
namespace {

using SavedGame = ProgressTest;

// Checks the saved game from both sides: the exact texts that go into the store, and what the
// ledgers make of those texts after a restart. Most tests write progress, restart the game so that
// values must come from the file and not from memory, then compare the loaded lists and the
// warnings logged on the way. Reading must leave damaged text as it is; only the next write of
// that key replaces it. The two Names helpers turn level and group lists into texts, so that one
// table can cover both kinds.
std::vector<std::string> Names(const std::vector<LevelId>& ids) {
  std::vector<std::string> out;
  for (const LevelId& id : ids) out.push_back(id.ToString());
  return out;
}

std::vector<std::string> Names(const std::vector<LevelGroup>& groups) {
  std::vector<std::string> out;
  for (LevelGroup group : groups) out.push_back(ToString(group));
  return out;
}

TEST_F(SavedGame, SaveRestartLoadGivesTheSameProgress) {
  // Intro/1 stands in the list twice on purpose: order and repeats must survive the round trip.
  const std::vector<LevelId> passed = {LevelId("Intro/1"), LevelId("Intro/2"), LevelId("Intro/1"), LevelId("Intro/3")};
  ProgressStore::SavePassedLevels(passed);
  ProgressStore::SaveCurrentLevel(LevelId("Intro/4"));
  // The stars come before the purchase, since 3 + 2 + 1 = 6 is just what Enemies costs.
  StarsManager::Save(LevelId("Intro/1"), 3);
  StarsManager::Save(LevelId("Intro/2"), 2);
  StarsManager::Save(LevelId("Intro/3"), 1);
  PaidLevelGroupsManager::Buy(LevelGroup::Enemies);
  PaidLevelsManager::Add(LevelId("Test/2"));

  // The stored texts are the saved game of every player: exactly these forms.
  EXPECT_EQ(Prefs::GetString("progress.levels.passed"), "Intro/1;Intro/2;Intro/1;Intro/3");
  EXPECT_EQ(Prefs::GetString("progress.level.current"), "Intro/4");
  EXPECT_EQ(Prefs::GetInt("player.stars.Intro/2"), 2);
  EXPECT_EQ(Prefs::GetString("progress.levelGroups.paid"), "Intro;Enemies");
  EXPECT_EQ(Prefs::GetString("progress.levels.paid"), "Test/2");

  // From here on the values are read back from the file.
  RestartGame();
  EXPECT_EQ(ProgressStore::LoadPassedLevels(), passed);
  EXPECT_EQ(ProgressStore::LoadCurrentLevel(std::nullopt), LevelId("Intro/4"));
  EXPECT_EQ(StarsManager::Get(), 6);
  EXPECT_EQ(StarsManager::Get(LevelId("Intro/3")), 1);
  EXPECT_TRUE(PaidLevelGroupsManager::IsLevelGroupPaid(LevelGroup::Enemies));
  EXPECT_TRUE(PaidLevelsManager::IsLevelPaid(LevelId("Test/2")));
  // Well-formed texts must load without a warning, or a count of warnings would not point to
  // damage.
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(SavedGame, EmptyListsAndAbsentCurrentLevel) {
  EXPECT_TRUE(ProgressStore::LoadPassedLevels().empty());
  // An empty list is stored as a key with an empty text; an absent key and an empty text both load
  // as no levels.
  ProgressStore::SavePassedLevels({});
  EXPECT_TRUE(Prefs::HasKey("progress.levels.passed"));
  EXPECT_EQ(Prefs::GetString("progress.levels.passed"), "");
  EXPECT_TRUE(ProgressStore::LoadPassedLevels().empty());

  // Unlike an empty list, no current level is stored as no key at all.
  ProgressStore::SaveCurrentLevel(std::nullopt);
  EXPECT_FALSE(Prefs::HasKey("progress.level.current"));
}

TEST_F(SavedGame, CurrentLevelAtSessionStart) {
  struct Case {
    std::optional<std::string> sceneLevel;  // the level of the open level scene, if any
    const char* stored;                     // nullptr: nothing stored
    const char* expected;
    size_t warnings;
  };
  // A valid level of the open scene comes first, then the stored one, then Intro/1. A blank scene
  // level counts as none and gives no warning, while Bonus/1 is reported and passed over. Names
  // are case-sensitive, so the stored enemies/2 is damage and falls through to Intro/1.
  const Case cases[] = {
      {std::nullopt, nullptr, "Intro/1", 0},  // fresh install
      {std::nullopt, "Enemies/2", "Enemies/2", 0},
      {std::string(""), "Enemies/2", "Enemies/2", 0},
      {std::string(" \t"), "Enemies/2", "Enemies/2", 0},  // white space only is blank
      {std::string("VortexLand/3"), "Enemies/2", "VortexLand/3", 0},
      {std::string("VortexLand/3"), nullptr, "VortexLand/3", 0},
      {std::string("Bonus/1"), "Enemies/2", "Enemies/2", 1},  // a scene in a folder that names no group
      {std::nullopt, "enemies/2", "Intro/1", 1},              // damaged: the first level, and a warning
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Prefs::DeleteAll();
    if (c.stored) Prefs::SetString("progress.level.current", c.stored);
    // Cleared for each row, so that the number of warnings belongs to this load alone.
    host().log().Clear();
    // The view points into the table row, which outlives the call.
    const std::optional<std::string_view> sceneLevel =
        c.sceneLevel ? std::optional<std::string_view>(*c.sceneLevel) : std::nullopt;
    EXPECT_EQ(ProgressStore::LoadCurrentLevel(sceneLevel), LevelId(c.expected));
    EXPECT_EQ(Warnings().size(), c.warnings);
    // Loading writes nothing.
    EXPECT_EQ(Prefs::HasKey("progress.level.current"), c.stored != nullptr);
    if (c.stored) {
      EXPECT_EQ(Prefs::GetString("progress.level.current"), c.stored);
    }
  }
}

TEST_F(SavedGame, DamagedTextsKeepTheirGoodEntriesAndStayStoredUntilWrittenAgain) {
  // One row follows a key from its damaged text, through what is loaded and reported, to the text
  // after the next write.
  struct Case {
    const char* key;
    const char* stored;
    std::vector<std::string> loaded;
    std::vector<std::string> badEntries;
    std::function<std::vector<std::string>()> load;
    std::function<void()> write;  // what the game writes to that key next
    const char* rewritten;
  };
  // Entries are split at semicolons and judged one by one. The passed list has five: Intro/1 and
  // Intro/2 load, while intro/2 (lower case), the empty one between two semicolons and Intro
  // without a number are reported. In the groups, Intro/1 is bad because it names a level, and
  // Intro loads twice because the reload adds its own.
  const Case cases[] = {
      {"progress.levels.passed",
       "Intro/1;intro/2;Intro/2;;Intro",
       {"Intro/1", "Intro/2"},
       {"intro/2", "", "Intro"},
       [] { return Names(ProgressStore::LoadPassedLevels()); },
       [] {
         auto passed = ProgressStore::LoadPassedLevels();
         passed.push_back(LevelId("Intro/3"));
         ProgressStore::SavePassedLevels(passed);
       },
       "Intro/1;Intro/2;Intro/3"},
      {"progress.level.current",
       "Intro 3",
       {"Intro/1"},
       {"Intro 3"},
       [] { return std::vector<std::string>{ProgressStore::LoadCurrentLevel(std::nullopt).ToString()}; },
       [] { ProgressStore::SaveCurrentLevel(LevelId("Intro/2")); },
       "Intro/2"},
      {"progress.levels.paid",
       "Test/1;Tset/2",
       {"Test/1"},
       {"Tset/2"},
       [] { return Names(PaidLevelsManager::Paid()); },
       [] { PaidLevelsManager::Add(LevelId("Test/2")); },
       "Test/1;Test/2"},
      {"progress.levelGroups.paid",
       "Intro;Enemis;VortexLand;Intro/1",
       {"Intro", "Intro", "VortexLand"},
       {"Enemis", "Intro/1"},
       [] { return Names(PaidLevelGroupsManager::Paid()); },
       [] { PaidLevelGroupsManager::Add(LevelGroup::Enemies); },
       "Intro;Intro;VortexLand;Enemies"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Prefs::DeleteAll();
    Prefs::SetString(c.key, c.stored);
    RestartGame();  // the damage is found as the game starts

    // Loaded before the warnings are counted, so that the text has been read by then in any case.
    EXPECT_EQ(c.load(), c.loaded);
    const auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), c.badEntries.size());
    // One warning for each bad entry, in stored order, quoting both the key and the entry.
    for (size_t i = 0; i < warnings.size(); ++i) {
      EXPECT_NE(warnings[i].find(std::string("\"") + c.key + "\""), std::string::npos) << warnings[i];
      EXPECT_NE(warnings[i].find("\"" + c.badEntries[i] + "\""), std::string::npos) << warnings[i];
    }
    // The reading must not have repaired the text: a player's damaged save stays whole until the
    // game has something to store.
    EXPECT_EQ(Prefs::GetString(c.key), c.stored);

    // A second start on the same text must find and report the same damage again.
    RestartGame();  // still damaged, still reported, still kept
    EXPECT_EQ(c.load(), c.loaded);
    EXPECT_EQ(Warnings().size(), c.badEntries.size());
    EXPECT_EQ(Prefs::GetString(c.key), c.stored);

    // The write stores the loaded list plus the new entry, and the bad entries go with the old
    // text: Test/1;Tset/2 loads as Test/1, and adding Test/2 gives Test/1;Test/2.
    c.write();
    EXPECT_EQ(Prefs::GetString(c.key), c.rewritten);
    RestartGame();
    // Only the warnings matter here; the result is not used. A bad entry left in the text would be
    // reported by this read.
    c.load();
    EXPECT_TRUE(Warnings().empty());
  }
}

TEST_F(SavedGame, AHugeDamagedListIsReportedBrieflyAndKept) {
  // 1.2 MB of bad entries: a few warnings quoting the first 200 characters.
  std::string stored = "Intro/1";
  while (stored.size() < 1200 * 1000) stored += ";intro/" + std::to_string(stored.size());
  // The lower-case name makes every added entry bad, and the length so far makes each one
  // different: 7 characters give intro/7, then 15 give intro/15.
  Prefs::SetString("progress.levels.passed", stored);
  RestartGame();
  EXPECT_EQ(Names(ProgressStore::LoadPassedLevels()), std::vector<std::string>{"Intro/1"});
  const auto warnings = Warnings();
  ASSERT_FALSE(warnings.empty());
  // The number of warnings has a fixed ceiling and does not grow with the number of bad entries.
  EXPECT_LE(warnings.size(), 11u);
  size_t total = 0;
  for (const auto& w : warnings) total += w.size();
  // 11 times 600 is 6600 characters at most, against more than a million in the stored list.
  EXPECT_LT(total, 11u * 600) << "the log hears a few hundred characters per warning, not the list";
  // The last warning sums up the entries that got none of their own.
  EXPECT_NE(warnings.back().find("more entries"), std::string::npos) << warnings.back();
  // Cutting the report short must not cut the save short.
  EXPECT_EQ(Prefs::GetString("progress.levels.passed"), stored);
}

TEST_F(SavedGame, WipeLeavesAnEmptyStoreAndNothingInMemory) {
  // 3 + 3 = 6 stars, the price of Enemies, so that the wipe has a real purchase to remove.
  StarsManager::Save(LevelId("Intro/1"), 3);
  StarsManager::Save(LevelId("Intro/2"), 3);
  ASSERT_EQ(StarsManager::Get(), 6);
  ASSERT_TRUE(PaidLevelGroupsManager::Buy(LevelGroup::Enemies));
  PaidLevelsManager::Add(LevelId("Test/1"));
  ProgressStore::SaveCurrentLevel(LevelId("Intro/3"));

  // No restart follows at first, so the next checks show that the ledgers in memory were emptied
  // along with the store.
  ProgressStore::Wipe();
  EXPECT_EQ(StarsManager::Get(), 0);
  EXPECT_EQ(PaidLevelGroupsManager::Paid(), std::vector<LevelGroup>{LevelGroup::Intro});
  EXPECT_TRUE(PaidLevelsManager::Paid().empty());
  // A purchase after the wipe cannot bring back what was wiped.
  PaidLevelGroupsManager::Buy(LevelGroup::Test);
  // A purchase writes the whole list in memory, so an Enemies entry left there would be back in
  // the store now, ahead of Test.
  EXPECT_EQ(Prefs::GetString("progress.levelGroups.paid"), "Intro;Test");

  // Removes what the purchase just wrote, so that the restart finds the store as the wipe left it.
  Prefs::DeleteKey("progress.levelGroups.paid");
  RestartGame();
  EXPECT_FALSE(Prefs::HasKey("progress.level.current"));
  EXPECT_FALSE(Prefs::HasKey("player.stars.Intro/1"));
  EXPECT_FALSE(Prefs::HasKey("progress.levels.paid"));
  // With nothing stored, the start is that of a fresh install.
  EXPECT_EQ(ProgressStore::LoadCurrentLevel(std::nullopt), LevelId("Intro/1"));
  EXPECT_TRUE(ProgressStore::LoadPassedLevels().empty());
}

}  // namespace
}  // namespace wf::test
