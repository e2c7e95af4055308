// The built-in catalogue: its table, the chain of play, parent and child
// queries, group ends and star sums.
#include <gtest/gtest.h>

#include <set>

#include <optional>
#include <string>
#include <vector>

#include "levels/Levels.h"

namespace wf {
namespace {

// Checks the built-in catalogue through its static queries, comparing levels by full name so that
// a failure prints readable text. Two orders are in play: the table lists CircleWorld straight
// after Intro, while the chain of play goes from Intro to Enemies and ends with CircleWorld. The
// play order is read three ways, from the tree nodes, from the flat edge list and by repeated
// GetNextLevel, and each must match one shared list. The remaining tests ask about single levels
// and groups, with the Test group as the case that has no levels.
std::vector<std::string> Names(const std::vector<LevelId>& ids) {
  std::vector<std::string> out;
  for (const LevelId& id : ids) out.push_back(id.ToString());
  return out;
}

// An absent level becomes "none", which cannot be mistaken for a level because a full name holds a
// slash. Tables can then state "no level" as plain text.
std::string NameOf(const std::optional<LevelId>& id) { return id ? id->ToString() : "none"; }

// The expected chain, shared by the tree, edge list and GetNextLevel checks: 4 Intro levels and 5
// in each of three groups, 19 in all. A level added to the catalogue has to appear both here and
// in the table order below.
const std::vector<std::string> kPlayOrder = {
    "Intro/1",       "Intro/2",       "Intro/3",       "Intro/4",       "Enemies/1",    "Enemies/2",    "Enemies/3",
    "Enemies/4",     "Enemies/5",     "VortexLand/1",  "VortexLand/2",  "VortexLand/3", "VortexLand/4", "VortexLand/5",
    "CircleWorld/1", "CircleWorld/2", "CircleWorld/3", "CircleWorld/4", "CircleWorld/5"};

TEST(Levels, TableHoldsNineteenThreeStarLevelsInTableOrder) {
  const std::vector<std::string> tableOrder = {"Intro/1",       "Intro/2",       "Intro/3",       "Intro/4",
                                               "CircleWorld/1", "CircleWorld/2", "CircleWorld/3", "CircleWorld/4",
                                               "CircleWorld/5", "VortexLand/1",  "VortexLand/2",  "VortexLand/3",
                                               "VortexLand/4",  "VortexLand/5",  "Enemies/1",     "Enemies/2",
                                               "Enemies/3",     "Enemies/4",     "Enemies/5"};
  // Names are gathered first and compared as one list at the end, so a missing, extra or swapped
  // level fails even when each level passes its own checks.
  std::vector<std::string> names;
  for (const Level& level : Levels::All()) {
    names.push_back(level.Id().ToString());
    EXPECT_EQ(level.Stars(), 3) << level.Id().ToString();
    const Level* found = Levels::Get(level.Id());
    // Stops the test here on a null result, because the next line dereferences it.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Id(), level.Id());
  }
  EXPECT_EQ(names, tableOrder);
  EXPECT_EQ(&Levels::All(), &Levels::All());  // made once and shared
  EXPECT_EQ(Levels::First(), LevelId("Intro/1"));

  // A well-formed identifier that the catalogue lacks gives null, whether its group has no levels
  // (Test) or the name lies past the group's end (Intro stops at 4).
  EXPECT_EQ(Levels::Get(LevelId(LevelGroup::Test, "1")), nullptr);
  EXPECT_EQ(Levels::Get(LevelId(LevelGroup::Intro, "5")), nullptr);
  ASSERT_NE(Levels::Get("Enemies/2"), nullptr);
  EXPECT_EQ(Levels::Get("Enemies/2")->Id(), LevelId(LevelGroup::Enemies, "2"));
  // A text that does not parse throws instead of giving null: the group name is case-sensitive, so
  // "enemies" names no group.
  EXPECT_THROW(Levels::Get("enemies/2"), LevelIdFormatError);
}

// Titles are what the player reads on tiles and victory screens: every level
// has one, no two levels share one, and a level the catalogue lacks has none.
TEST(Levels, EveryLevelHasATitleOfItsOwn) {
  std::set<std::string> seen;
  for (const Level& level : Levels::All()) {
    const std::string title = Levels::GetTitle(level.Id());
    EXPECT_FALSE(title.empty()) << level.Id().ToString();
    // size() counts bytes, so a title with characters outside ASCII reaches the limit of 18 sooner
    // than its visible length suggests.
    EXPECT_LE(title.size(), 18u) << title << ": too long for a tile";
    // insert() returns false in second when the title is already in the set, which is how a
    // duplicate is caught.
    EXPECT_TRUE(seen.insert(title).second) << title << " is used twice";
  }
  EXPECT_EQ(Levels::GetTitle(LevelId("Intro/3")), "Gravity Well");
  EXPECT_EQ(Levels::GetTitle(LevelId(LevelGroup::Intro, "5")), "");
}

TEST(Levels, TreeIsOneChainThroughAllLevelsInPlayOrder) {
  std::vector<std::string> visited;
  const LevelsTreeNode* node = &Levels::TreeRoot();
  while (node) {
    visited.push_back(node->LevelId.ToString());
    // With two children the walk would follow the first and silently skip the other branch, so a
    // fork ends the test.
    ASSERT_LE(node->NextNodes.size(), 1u);
    node = node->NextNodes.empty() ? nullptr : node->NextNodes.front();
  }
  EXPECT_EQ(visited, kPlayOrder);

  // The edge list gives the same chain, with an empty entry for the last level.
  std::vector<std::string> keys;
  // Each level is a key exactly once, in play order; the paired list holds its children.
  for (const auto& [level, children] : Levels::FlatTree()) keys.push_back(level.ToString());
  EXPECT_EQ(keys, kPlayOrder);
  EXPECT_TRUE(Levels::FlatTree().back().second.empty());

  // Walking by GetNextLevel agrees with the tree.
  std::vector<std::string> walked;
  // The walk ends when GetNextLevel returns an empty optional, as it does after CircleWorld/5.
  for (std::optional<LevelId> id = Levels::First(); id; id = Levels::GetNextLevel(*id))
    walked.push_back(id->ToString());
  EXPECT_EQ(walked, kPlayOrder);
}

TEST(Levels, ParentsAndChildren) {
  struct Case {
    const char* level;
    // The two parent lists differ only for the first level of a later group: Enemies/1 has no
    // parent within Enemies, but Intro/4 across groups.
    std::vector<std::string> parentsInGroup, parentsAnyGroup, children;
    const char* next;
  };
  const Case cases[] = {
      {"Intro/1", {}, {}, {"Intro/2"}, "Intro/2"},
      {"Intro/3", {"Intro/2"}, {"Intro/2"}, {"Intro/4"}, "Intro/4"},
      {"Intro/4", {"Intro/3"}, {"Intro/3"}, {"Enemies/1"}, "Enemies/1"},
      {"Enemies/1", {}, {"Intro/4"}, {"Enemies/2"}, "Enemies/2"},
      {"VortexLand/1", {}, {"Enemies/5"}, {"VortexLand/2"}, "VortexLand/2"},
      {"CircleWorld/1", {}, {"VortexLand/5"}, {"CircleWorld/2"}, "CircleWorld/2"},
      {"CircleWorld/5", {"CircleWorld/4"}, {"CircleWorld/4"}, {}, "none"},
      {"Test/1", {}, {}, {}, "none"},  // not in the catalogue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Test/1 parses because its form is valid; that it belongs to no catalogue level shows only in
    // the empty answers.
    const LevelId id(c.level);
    EXPECT_EQ(Names(Levels::GetParentLevels(id, false)), c.parentsInGroup);
    EXPECT_EQ(Names(Levels::GetParentLevels(id, true)), c.parentsAnyGroup);
    // This name is spelled with a Cyrillic letter in place of the Latin C, so it is a different
    // function from the one on the next line. Both spellings must give the same children.
    EXPECT_EQ(Names(Levels::GetСhildLevels(id)), c.children);
    EXPECT_EQ(Names(Levels::GetChildLevels(id)), c.children);
    EXPECT_EQ(NameOf(Levels::GetNextLevel(id)), c.next);
  }
}

TEST(Levels, GroupsFirstLastAndBranchRoots) {
  struct Case {
    LevelGroup group;
    size_t count;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {LevelGroup::Intro, 4, "Intro/1", "Intro/4"},
      {LevelGroup::Enemies, 5, "Enemies/1", "Enemies/5"},
      {LevelGroup::VortexLand, 5, "VortexLand/1", "VortexLand/5"},
      {LevelGroup::CircleWorld, 5, "CircleWorld/1", "CircleWorld/5"},
      {LevelGroup::Test, 0, "none", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.group));
    // Held by reference so that the address can be compared with that of a second call below; a
    // copy would have an address of its own.
    const auto& levels = Levels::GetGroupLevels(c.group);
    EXPECT_EQ(levels.size(), c.count);
    for (const Level& level : levels) EXPECT_EQ(level.Id().Group(), c.group);
    EXPECT_EQ(&Levels::GetGroupLevels(c.group), &levels);  // cached, the empty Test list included
    EXPECT_EQ(NameOf(Levels::GetFirstLevelInGroup(c.group)), c.first);
    EXPECT_EQ(NameOf(Levels::GetLastLevelInGroup(c.group)), c.last);
  }

  std::vector<std::string> roots;
  // Each entry pairs a group's name as text with the node of its first level, in play order. Test
  // has no levels and so no entry.
  for (const auto& [group, node] : Levels::BranchesRoots()) {
    roots.push_back(group + "=" + node->LevelId.ToString());
    EXPECT_EQ(Levels::BranchRoot(group), node);
  }
  EXPECT_EQ(roots, (std::vector<std::string>{"Intro=Intro/1", "Enemies=Enemies/1", "VortexLand=VortexLand/1",
                                             "CircleWorld=CircleWorld/1"}));
  EXPECT_EQ(Levels::BranchRoot("Test"), nullptr);
  EXPECT_EQ(Levels::BranchRoot("Intro"), &Levels::TreeRoot());
  // A branch root heads the rest of the chain, later groups included.
  const LevelsTreeNode* enemies5 = Levels::BranchRoot("Enemies");
  // Four steps lead from Enemies/1 to Enemies/5, whose next node already belongs to VortexLand.
  // front() needs a non-empty list, so the count must not run past the end of the chain.
  for (int i = 0; i < 4; ++i) enemies5 = enemies5->NextNodes.front();
  EXPECT_EQ(enemies5->NextNodes.front()->LevelId, LevelId("VortexLand/1"));
}

TEST(Levels, StarSums) {
  int all = 0;
  for (const Level& level : Levels::All()) all += level.Stars();
  // 19 levels of 3 stars each; the group sums below, 12 + 15 + 15 + 15 + 0, add up to the same 57.
  EXPECT_EQ(all, 57);
  const std::pair<LevelGroup, int> sums[] = {{LevelGroup::Intro, 12},
                                             {LevelGroup::Enemies, 15},
                                             {LevelGroup::VortexLand, 15},
                                             {LevelGroup::CircleWorld, 15},
                                             {LevelGroup::Test, 0}};
  for (const auto& [group, expected] : sums) {
    int sum = 0;
    for (const Level& level : Levels::GetGroupLevels(group)) sum += level.Stars();
    EXPECT_EQ(sum, expected) << ToString(group);
  }
}

}  // namespace
}  // namespace wf
