/*
 * Builds the level catalogue on the first query and answers lookups from it. The constructor fills
 * the level table and the edge list, then builds the tree, which needs both, and last the branch
 * roots, which need the tree. Hash maps hold positions, so lookups by identifier need no scan,
 * while parent and group queries walk the lists in order. Data holds the single instance that the
 * queries share.
 */
#include "levels/Levels.h"

#include <cassert>
#include <deque>
#include <map>
#include <unordered_map>

namespace wf {
namespace {

// Every level offers 3 stars.
constexpr int kStarsPerLevel = 3;

// The titles the player reads on a level's tile and its victory screen, by
// group in the order of the group's levels. Each names what the level is about.
const char* const kIntroTitles[] = {"First Flight", "Fuel Stop", "Gravity Well", "Guide Lanes"};
const char* const kCircleWorldTitles[] = {"Round Trip", "Orbit Lines", "Ring Road", "Circle Dance", "Full Circle"};
const char* const kVortexLandTitles[] = {"First Swirl", "Two Currents", "Drifting Dark", "Steady Hand", "Maelstrom"};
const char* const kEnemiesTitles[] = {"Night Patrol", "Crossing Guards", "Hunter Drone", "Turret Gate", "Gauntlet"};

// The maps link to the vectors by index rather than by pointer, since both vectors still grow
// while the maps are being filled.
struct Catalogue {
  std::vector<Level> levels;                      // table order
  std::unordered_map<LevelId, size_t> index;      // into `levels`
  LevelsFlatTree flatTree;                        // edge order
  std::unordered_map<LevelId, size_t> edgeIndex;  // into `flatTree`
  std::deque<LevelsTreeNode> nodes;               // stable addresses for NextNodes
  std::unordered_map<LevelId, const LevelsTreeNode*> treeIndex;
  std::vector<std::pair<std::string, const LevelsTreeNode*>> branchesRoots;
  const LevelsTreeNode* treeRoot = nullptr;
  std::map<LevelGroup, std::vector<Level>> groups;  // made per group on first request

  Catalogue() {
    // The level table. Its order (Intro, CircleWorld, VortexLand, Enemies) is
    // not the order of play, which the edge list below gives.
    struct GroupRow {
      LevelGroup group;
      int count;
      const char* const* titles;
    };
    // Each count must match the length of its title array, as the loop below reads titles[0] to
    // titles[count - 1].
    const GroupRow table[] = {{LevelGroup::Intro, 4, kIntroTitles},
                              {LevelGroup::CircleWorld, 5, kCircleWorldTitles},
                              {LevelGroup::VortexLand, 5, kVortexLandTitles},
                              {LevelGroup::Enemies, 5, kEnemiesTitles}};
    for (const auto& [group, count, titles] : table)
      for (int n = 1; n <= count; ++n) {
        // The index entry goes in first: size() is then the position the level is about to take, 0
        // for Intro/1 and 4 for CircleWorld/1.
        index.emplace(LevelId(group, std::to_string(n)), levels.size());
        levels.emplace_back(group, std::to_string(n), kStarsPerLevel, titles[n - 1]);
      }

    // The edge list: one chain Intro → Enemies → VortexLand → CircleWorld; the
    // last level has an entry with no children, as every reached level must.
    const char* const chain[] = {"Intro/1",       "Intro/2",       "Intro/3",       "Intro/4",      "Enemies/1",
                                 "Enemies/2",     "Enemies/3",     "Enemies/4",     "Enemies/5",    "VortexLand/1",
                                 "VortexLand/2",  "VortexLand/3",  "VortexLand/4",  "VortexLand/5", "CircleWorld/1",
                                 "CircleWorld/2", "CircleWorld/3", "CircleWorld/4", "CircleWorld/5"};
    const size_t count = std::size(chain);
    for (size_t i = 0; i < count; ++i) {
      std::vector<LevelId> children;
      // The following level becomes the only child, so Intro/4 leads to Enemies/1; the last one,
      // CircleWorld/5, keeps an empty list.
      if (i + 1 < count) children.emplace_back(chain[i + 1]);
      // As with the level table, size() must be read before the entry is appended.
      edgeIndex.emplace(LevelId(chain[i]), flatTree.size());
      flatTree.emplace_back(LevelId(chain[i]), std::move(children));
    }

    // The root is the table's first level, so Intro has to stay the first row for the tree to
    // cover the whole chain.
    treeRoot = BuildTree(levels.front().Id());
    CalculateBranchesRoots();
  }

  // Children are built and indexed before their parent.
  const LevelsTreeNode* BuildTree(const LevelId& levelId) {
    LevelsTreeNode node{levelId, {}};
    // Edges are followed depth first, so CircleWorld/5 is stored first and Intro/1 last. A level
    // without an edge entry trips the assertion; with assertions compiled out it becomes a leaf.
    auto edge = edgeIndex.find(levelId);
    assert(edge != edgeIndex.end() && "a level reached from the root has no entry in the edge list");
    if (edge != edgeIndex.end())
      for (const LevelId& child : flatTree[edge->second].second) node.NextNodes.push_back(BuildTree(child));
    // A deque leaves its elements in place when it grows at the end, so the pointers held by
    // parents and by treeIndex stay valid; a vector could move them.
    const LevelsTreeNode* made = &nodes.emplace_back(std::move(node));
    [[maybe_unused]] const bool added = treeIndex.emplace(levelId, made).second;
    assert(added && "a level is reached twice from the root");
    return made;
  }

  void CalculateBranchesRoots() {
    // The first edge met for a group marks its branch, and later edges of that group are skipped.
    // The chain yields Intro/1, Enemies/1, VortexLand/1 and CircleWorld/1, so reordering the edge
    // list changes both the roots and their order.
    for (const auto& [levelId, children] : flatTree) {
      const std::string group = ToString(levelId.Group());
      bool known = false;
      for (const auto& root : branchesRoots) known = known || root.first == group;
      if (known) continue;
      auto node = treeIndex.find(levelId);
      assert(node != treeIndex.end() && "a group's first edge is not reached from the root");
      if (node != treeIndex.end()) branchesRoots.emplace_back(group, node->second);
    }
  }
};

Catalogue& Data() {
  static Catalogue catalogue;
  return catalogue;
}

}  // namespace

const std::vector<Level>& Levels::All() { return Data().levels; }

const LevelId& Levels::First() { return Data().levels.front().Id(); }

const Level* Levels::Get(const LevelId& id) {
  const Catalogue& c = Data();
  auto it = c.index.find(id);
  // The pointer stays valid because levels no longer changes once the constructor is done.
  return it == c.index.end() ? nullptr : &c.levels[it->second];
}

const Level* Levels::Get(std::string_view fullName) { return Get(LevelId(fullName)); }

std::string Levels::GetTitle(const LevelId& id) {
  const Level* level = Get(id);
  return level ? level->Title() : std::string();
}

const std::vector<Level>& Levels::GetGroupLevels(LevelGroup groupName) {
  Catalogue& c = Data();
  // A group's levels are copied from the table on the first request, and an empty result, as for
  // Test, is cached too. Inserting into a std::map does not move its other entries, so references
  // handed out earlier survive when more groups are added.
  auto cached = c.groups.find(groupName);
  if (cached != c.groups.end()) return cached->second;
  std::vector<Level> selected;
  for (const Level& level : c.levels)
    if (level.Id().Group() == groupName) selected.push_back(level);
  return c.groups.emplace(groupName, std::move(selected)).first->second;
}

std::vector<LevelId> Levels::GetParentLevels(const LevelId& levelId, bool groupless) {
  std::vector<LevelId> parents;
  for (const auto& [key, children] : Data().flatTree) {
    // With groupless false, parents from other groups are dropped: Enemies/1 then has none, while
    // with true it has Intro/4.
    if (!groupless && key.Group() != levelId.Group()) continue;
    for (const LevelId& child : children)
      if (child == levelId) {
        parents.push_back(key);
        // One match is enough; going on could list the same parent twice.
        break;
      }
  }
  return parents;
}

std::vector<LevelId> Levels::GetСhildLevels(const LevelId& levelId) {
  const Catalogue& c = Data();
  auto edge = c.edgeIndex.find(levelId);
  if (edge == c.edgeIndex.end()) return {};
  return c.flatTree[edge->second].second;
}

std::optional<LevelId> Levels::GetNextLevel(const LevelId& levelId) {
  const Catalogue& c = Data();
  auto edge = c.edgeIndex.find(levelId);
  // The emptiness test must come before front(), which is undefined on an empty vector;
  // CircleWorld/5 leaves here.
  if (edge == c.edgeIndex.end() || c.flatTree[edge->second].second.empty()) return std::nullopt;
  return c.flatTree[edge->second].second.front();
}

std::optional<LevelId> Levels::GetFirstLevelInGroup(LevelGroup group) {
  for (const Level& level : All())
    if (level.Id().Group() == group) return level.Id();
  return std::nullopt;
}

std::optional<LevelId> Levels::GetLastLevelInGroup(LevelGroup group) {
  const auto& all = All();
  // Walking the table backwards makes the first match the group's last level, such as Enemies/5.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->Id().Group() == group) return it->Id();
  return std::nullopt;
}

const LevelsFlatTree& Levels::FlatTree() { return Data().flatTree; }

const LevelsTreeNode& Levels::TreeRoot() { return *Data().treeRoot; }

const std::vector<std::pair<std::string, const LevelsTreeNode*>>& Levels::BranchesRoots() {
  return Data().branchesRoots;
}

const LevelsTreeNode* Levels::BranchRoot(std::string_view groupName) {
  // A group without edges, such as Test, has no branch root and falls through to null.
  for (const auto& [name, node] : Data().branchesRoots)
    if (name == groupName) return node;
  return nullptr;
}

}  // namespace wf
