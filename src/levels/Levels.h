// The built-in catalogue of levels and the tree in which they are played.
//
// The catalogue is fixed: it is set up once, on first use, and never changes.
// Everything is kept in the order it was written below (table order for
// levels, edge order for the tree); All, parent lists and branch roots depend
// on it. Results are fresh lists or the shared arrays and nodes, which live
// until the program ends and which callers must not change.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "levels/Level.h"
#include "levels/LevelId.h"

namespace wf {

/// A level in the tree and the nodes of its children, in the order of its
/// child list.
struct LevelsTreeNode {
  wf::LevelId LevelId;
  std::vector<const LevelsTreeNode*> NextNodes;
};

/// Each level and its children, in edge-list order.
using LevelsFlatTree = std::vector<std::pair<LevelId, std::vector<LevelId>>>;

class Levels {
public:
  /// Every level, in table order (19 levels).
  static const std::vector<Level>& All();
  /// The first level of the table: Intro/1.
  static const LevelId& First();
  /// The catalogue record of `id`; null when the catalogue has no such level.
  static const Level* Get(const LevelId& id);
  /// Parses `fullName` (throws LevelIdFormatError when it is no full name) and
  /// returns Get of it.
  static const Level* Get(std::string_view fullName);
  /// The level's title ("Gravity Well"); empty when the catalogue has no such level.
  static std::string GetTitle(const LevelId& id);
  /// The group's levels in table order; empty for a group without levels.
  static const std::vector<Level>& GetGroupLevels(LevelGroup groupName);

  /// The levels whose child list holds `levelId`, in edge order; with
  /// `groupless` false only those of `levelId`'s own group.
  static std::vector<LevelId> GetParentLevels(const LevelId& levelId, bool groupless);
  /// The children of `levelId`; empty for a level without an entry.
  /// (The name's first "С" is Cyrillic, as the game's other code spells it;
  /// GetChildLevels is the same query spelt in Latin letters.)
  static std::vector<LevelId> GetСhildLevels(const LevelId& levelId);
  static std::vector<LevelId> GetChildLevels(const LevelId& levelId) { return GetСhildLevels(levelId); }
  /// The first child of `levelId`; none when it has no entry or no child.
  static std::optional<LevelId> GetNextLevel(const LevelId& levelId);
  /// The group's first, or last, level in table order; none for a group
  /// without levels.
  static std::optional<LevelId> GetFirstLevelInGroup(LevelGroup group);
  static std::optional<LevelId> GetLastLevelInGroup(LevelGroup group);

  /// Each level and its children, in edge order.
  static const LevelsFlatTree& FlatTree();
  /// The node of the first level; following first children from it visits the
  /// whole chain.
  static const LevelsTreeNode& TreeRoot();
  /// For each group name, in edge order, the node where the group's branch
  /// starts. A branch root heads the rest of the chain, later groups included.
  static const std::vector<std::pair<std::string, const LevelsTreeNode*>>& BranchesRoots();
  /// The branch root of the group named `groupName`; null when none.
  static const LevelsTreeNode* BranchRoot(std::string_view groupName);
};

}  // namespace wf
