// The level map: every level of the level tree becomes a galaxy at its map
// position, every edge between two drawn levels a straight connection coloured
// from the parent galaxy's colour to the child's. A galaxy's look says whether
// its level is locked, must be bought or can be played; a playable galaxy has
// a start button and a label with the level's name, one that must be bought
// shows its price, and the current level's label is cyan.
//
// The map is built once, when the component wakes, from the progress and
// payment state of that moment.
//
// Map positions: the map table below gives fixed positions to some levels.
// Rows naming a level that the catalogue does not hold are skipped with one
// warning each. Levels without a row get a position laid out by LayOut: the
// ones squeezed between two table positions zigzag between them, the ones after
// the last table position continue in rows above, as wide as the table's,
// turning back at each end, so the whole chain reads as one map. Positions are
// map units from the renderer's own position.
//
// groupName: blank or white space draws the whole tree; otherwise, after
// trimming the white space around it, it must be a group's exact name
// ("Enemies") that has a branch in the tree. Any other name (a misspelling,
// "enemies", or "Test", which has no levels) draws nothing and logs one warning
// naming the object and the name: an empty map is a designer's mistake to see,
// not one to hide behind another group's map.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "levels/Level.h"
#include "levels/LevelId.h"
#include "levels/Levels.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class LevelsRenderer : public Component {
public:
  /// The galaxy templates: three looks of a playable level, then the looks
  /// that replace them for a locked level and one that must be bought.
  enum class TemplateKind { YellowGalaxy = 0, BlueGalaxy = 1, RainbowGalaxy = 2, Locked = 3, PaymentRequired = 4 };
  static constexpr int kTemplateKinds = 5;
  /// The kind's name, which is also its template's name in "Map/".
  static const char* KindName(TemplateKind kind);

  struct Representation {
    Vector2 Position;  // map units
    TemplateKind Kind = TemplateKind::YellowGalaxy;
  };
  struct RepresentationPair {
    Level level;
    Representation representation;
  };

  /// Where the map takes its levels from: the built-in catalogue unless a
  /// test puts a fixture tree in its place (SetCatalogueForTests).
  struct Catalogue {
    std::function<const LevelsTreeNode&()> treeRoot;
    /// The branch root of a group; null when it has none.
    std::function<const LevelsTreeNode*(std::string_view group)> branchRoot;
    /// The catalogue record; null when the catalogue has no such level.
    std::function<const Level*(const LevelId&)> get;
  };
  /// Replaces the catalogue for maps built from now on; none restores the
  /// built-in one.
  static void SetCatalogueForTests(std::optional<Catalogue> catalogue);

  /// Name of the group whose branch is drawn; blank: the whole tree.
  std::string groupName;
  /// Template of a connection; carries a line strip.
  PrefabRef _connection;

  template <class F> static void Fields(F& f) {
    f.Add("groupName", &LevelsRenderer::groupName);
    f.Add("_connection", &LevelsRenderer::_connection);
  }

  /// Builds the map table from the catalogue (skipping rows it lacks).
  LevelsRenderer();

  /// Loads the templates and builds the map.
  void Awake() override;

  /// Every table row whose level the catalogue holds, in table order.
  const std::vector<RepresentationPair>& representations() const { return representations_; }
  /// The galaxy made for each drawn level.
  const std::unordered_map<LevelId, Ref<GameObject>>& instances() const { return instances_; }
  /// The galaxy of `level`; null when it is not drawn.
  GameObject* Instance(const LevelId& level) const;
  /// The connections made, in the order they were drawn.
  const std::vector<Ref<GameObject>>& connections() const { return connections_; }
  /// The map position of every level the map can place (drawn or not).
  const std::unordered_map<LevelId, Vector2>& positions() const { return positions_; }

  /// Positions for the levels of the tree under `root` that `fixed` does not
  /// place; `fixed` positions are kept as they are. Deterministic: the same
  /// tree and table always give the same map.
  static std::unordered_map<LevelId, Vector2> LayOut(const LevelsTreeNode& root,
                                                     const std::unordered_map<LevelId, Vector2>& fixed);

  /// Map units between neighbours along a laid-out row (as in the table).
  static constexpr float kStep = 5;
  /// Map units between laid-out rows.
  static constexpr float kRowGap = 8;
  /// How far a squeezed-in level stands off the line between its neighbours.
  static constexpr float kZigzag = 3.5f;
  /// Laid-out galaxies keep at least this far from every other galaxy.
  static constexpr float kMinGap = 3.5f;

private:
  void BuildNode(const LevelsTreeNode& node);

  std::vector<RepresentationPair> representations_;
  std::unordered_map<LevelId, Representation> representationsDictionary_;
  std::unordered_map<TemplateKind, PrefabRef> templates_;
  std::unordered_map<LevelId, Ref<GameObject>> instances_;
  std::unordered_map<LevelId, Vector2> positions_;
  std::vector<Ref<GameObject>> connections_;
  std::optional<LevelGroup> group_;  // set when one group's branch is drawn
};

}  // namespace wf
