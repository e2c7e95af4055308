#include "menus/LevelsRenderer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "menus/MenuButtons.h"
#include "platform/core/Log.h"
#include "platform/render/Particles.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneLoader.h"
#include "progress/GameManager.h"
#include "progress/PaidLevelsManager.h"

namespace wf {

namespace {

using Kind = LevelsRenderer::TemplateKind;

// The map table: level, position, look. Rows whose level the catalogue does not
// hold are skipped when the map is built.
struct TableRow {
  LevelGroup group;
  const char* name;
  Vector2 position;
  Kind kind;
};
const TableRow kMapTable[] = {
    {LevelGroup::Intro, "1", {0, 0}, Kind::YellowGalaxy},     {LevelGroup::Intro, "2", {5, 0}, Kind::YellowGalaxy},
    {LevelGroup::Intro, "3", {10, 0}, Kind::YellowGalaxy},    {LevelGroup::Intro, "4", {15, 0}, Kind::YellowGalaxy},
    {LevelGroup::Intro, "5", {20, 0}, Kind::YellowGalaxy},    {LevelGroup::Enemies, "4", {25, 0}, Kind::RainbowGalaxy},
    {LevelGroup::Enemies, "6", {30, 0}, Kind::RainbowGalaxy}, {LevelGroup::Enemies, "5", {35, 0}, Kind::RainbowGalaxy},
    {LevelGroup::Test, "1", {10, 5}, Kind::BlueGalaxy},       {LevelGroup::Test, "2", {10, 10}, Kind::BlueGalaxy},
};

// The look of a level without a row: the one its group's rows have, so a group
// keeps one colour along the map.
Kind GroupKind(LevelGroup group) {
  switch (group) {
    case LevelGroup::Intro: return Kind::YellowGalaxy;
    case LevelGroup::Test: return Kind::BlueGalaxy;
    case LevelGroup::Enemies: return Kind::RainbowGalaxy;
    case LevelGroup::CircleWorld: return Kind::YellowGalaxy;
    case LevelGroup::VortexLand: return Kind::BlueGalaxy;
  }
  return Kind::YellowGalaxy;
}

LevelsRenderer::Catalogue BuiltInCatalogue() {
  return {[]() -> const LevelsTreeNode& { return Levels::TreeRoot(); },
          [](std::string_view group) { return Levels::BranchRoot(group); },
          [](const LevelId& id) { return Levels::Get(id); }};
}

std::optional<LevelsRenderer::Catalogue>& CatalogueOverride() {
  static std::optional<LevelsRenderer::Catalogue> c;
  return c;
}

LevelsRenderer::Catalogue CurrentCatalogue() { return CatalogueOverride() ? *CatalogueOverride() : BuiltInCatalogue(); }

std::string Trimmed(const std::string& s) {
  const char* space = " \t\r\n\f\v";
  size_t b = s.find_first_not_of(space);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(space) - b + 1);
}

// The colour a galaxy gives its connections: the start colour of its first
// particle emitter (the first of two colours when it picks between two).
Color GalaxyColour(GameObject* galaxy) {
  auto* emitter = galaxy ? galaxy->GetComponentInChildren<ParticleSystem>(true) : nullptr;
  if (!emitter) return Color::white();
  const MinMaxGradient& c = emitter->main.startColor;
  return c.mode == ParticleSystemGradientMode::TwoColors ? c.colorMin : c.color;
}

}  // namespace

const char* LevelsRenderer::KindName(TemplateKind kind) {
  switch (kind) {
    case TemplateKind::YellowGalaxy: return "YellowGalaxy";
    case TemplateKind::BlueGalaxy: return "BlueGalaxy";
    case TemplateKind::RainbowGalaxy: return "RainbowGalaxy";
    case TemplateKind::Locked: return "Locked";
    case TemplateKind::PaymentRequired: return "PaymentRequired";
  }
  return "";
}

void LevelsRenderer::SetCatalogueForTests(std::optional<Catalogue> catalogue) {
  CatalogueOverride() = std::move(catalogue);
}

LevelsRenderer::LevelsRenderer() = default;

GameObject* LevelsRenderer::Instance(const LevelId& level) const {
  auto it = instances_.find(level);
  return it == instances_.end() ? nullptr : it->second.get();
}

std::unordered_map<LevelId, Vector2> LevelsRenderer::LayOut(const LevelsTreeNode& root,
                                                            const std::unordered_map<LevelId, Vector2>& fixed) {
  std::unordered_map<LevelId, Vector2> pos = fixed;
  std::vector<Vector2> taken;
  float minX = 0, maxX = 0;
  bool first = true;
  for (const auto& [id, p] : fixed) {
    taken.push_back(p);
    minX = first ? p.x : std::min(minX, p.x);
    maxX = first ? p.x : std::max(maxX, p.x);
    first = false;
  }
  // Rows at least as wide as eight galaxies, so a short table still gives a
  // map rather than a column.
  if (maxX - minX < 7 * kStep) maxX = minX + 7 * kStep;

  auto isFree = [&](Vector2 p) {
    for (Vector2 t : taken)
      if (Vector2::Distance(t, p) < kMinGap - 1e-3f) return false;
    return true;
  };
  auto place = [&](const LevelId& id, Vector2 p) {
    while (!isFree(p)) p.y += kRowGap;
    pos[id] = p;
    taken.push_back(p);
  };
  if (!pos.count(root.LevelId)) place(root.LevelId, {minX, 0});

  // Depth first, children in order, so the first child's chain is laid out
  // before a side branch looks for room.
  std::function<void(const LevelsTreeNode&, float&)> walk = [&](const LevelsTreeNode& node, float& heading) {
    const Vector2 at = pos.at(node.LevelId);
    for (const LevelsTreeNode* child : node.NextNodes) {
      if (!pos.count(child->LevelId)) {
        // The run of unplaced levels that starts here, along first children.
        std::vector<const LevelsTreeNode*> run;
        const LevelsTreeNode* n = child;
        while (n && !pos.count(n->LevelId)) {
          run.push_back(n);
          n = n->NextNodes.empty() ? nullptr : n->NextNodes.front();
        }
        if (n) {
          // Squeezed in before a placed level: evenly along the way there, every
          // other one off to the right of it when they would stand too close.
          const Vector2 to = pos.at(n->LevelId);
          const Vector2 way = to - at;
          const float len = way.magnitude();
          const size_t k = run.size();
          const bool tight = len / static_cast<float>(k + 1) < kStep * 0.8f;
          const Vector2 right = len > 0 ? Vector2(way.y, -way.x) / len : Vector2(0, -1);
          for (size_t i = 0; i < k; ++i) {
            Vector2 p = at + way * (static_cast<float>(i + 1) / static_cast<float>(k + 1));
            if (tight && i % 2 == 0) p = p + right * kZigzag;
            place(run[i]->LevelId, p);
          }
        } else {
          // After the last placed level: along rows as wide as the table's,
          // one above the other, turning back at each end like a board game's
          // track, so a phone's tall screen shows several rows at once.
          Vector2 prev = at;
          for (const LevelsTreeNode* r : run) {
            Vector2 p(prev.x + heading * kStep, prev.y);
            if (p.x < minX - 0.01f || p.x > maxX + 0.01f) {
              p = Vector2(prev.x, prev.y + kRowGap);
              heading = -heading;
            }
            place(r->LevelId, p);
            prev = pos.at(r->LevelId);
          }
        }
      }
      walk(*child, heading);
    }
  };
  float heading = 1;
  walk(root, heading);
  return pos;
}

void LevelsRenderer::Awake() {
  const Catalogue catalogue = CurrentCatalogue();
  const std::string where = "Level map '" + gameObject().name + "'";

  // The table, each row's level looked up in the catalogue.
  representations_.clear();
  int row = 0;
  for (const TableRow& r : kMapTable) {
    ++row;
    const LevelId id(r.group, r.name);
    const Level* level = catalogue.get(id);
    if (!level) {
      Debug::LogWarning(where + ": table row " + std::to_string(row) + " names " + id.ToString() +
                        ", which the catalogue does not hold; the row is skipped");
      continue;
    }
    representations_.push_back({*level, {r.position, r.kind}});
  }

  instances_.clear();
  connections_.clear();
  representationsDictionary_.clear();
  templates_.clear();
  for (int k = 0; k < kTemplateKinds; ++k) {
    const auto kind = static_cast<TemplateKind>(k);
    templates_[kind] = Resources::Load(std::string("Map/") + KindName(kind));
  }

  // Which part of the tree is drawn.
  group_.reset();
  const LevelsTreeNode* root = nullptr;
  const std::string name = Trimmed(groupName);
  if (name.empty()) {
    root = &catalogue.treeRoot();
  } else {
    group_ = TryParseLevelGroup(name);
    root = group_ ? catalogue.branchRoot(name) : nullptr;
    if (!root) {
      Debug::LogWarning(where + ": groupName '" + groupName +
                        "' names no group with levels in the tree (names are exact: Intro, Enemies, VortexLand, "
                        "CircleWorld); the map is left empty");
      return;
    }
  }

  std::unordered_map<LevelId, Vector2> fixed;
  for (const RepresentationPair& p : representations_) {
    if (fixed.count(p.level.Id())) {
      Debug::LogWarning(where + ": " + p.level.Id().ToString() + " has two rows in the table; the first is kept");
      continue;
    }
    fixed.emplace(p.level.Id(), p.representation.Position);
    if (!group_ || p.level.Id().Group() == *group_) representationsDictionary_.emplace(p.level.Id(), p.representation);
  }
  // Positions are laid out over the whole tree, so a level stands at the same
  // place on every map that draws it.
  positions_ = LayOut(catalogue.treeRoot(), fixed);

  BuildNode(*root);
}

void LevelsRenderer::BuildNode(const LevelsTreeNode& node) {
  GameManager* gm = GameManager::instance();
  const LevelId& id = node.LevelId;

  Representation rep;
  if (auto it = representationsDictionary_.find(id); it != representationsDictionary_.end()) {
    rep = it->second;
  } else if (auto p = positions_.find(id); p != positions_.end()) {
    rep = {p->second, GroupKind(id.Group())};
  } else {
    // Only a fixture tree whose branches are not under its root gets here.
    Debug::LogWarning("Level map '" + gameObject().name + "': " + id.ToString() + " has no place on the map; skipped");
    return;
  }

  const bool available = gm->IsLevelAvailable(id);
  const bool paymentRequired = gm->IsLevelPaymentRequired(id);
  TemplateKind kind = rep.Kind;
  if (!available) kind = TemplateKind::Locked;
  else if (paymentRequired) kind = TemplateKind::PaymentRequired;

  const Vector3 origin = transform().position();
  auto at = [&](Vector2 p) { return Vector3(origin.x + p.x, origin.y + p.y, 0); };

  GameObject* galaxy = nullptr;
  if (const PrefabRef& tmpl = templates_[kind]) galaxy = Instantiate(tmpl, at(rep.Position), 0, &transform());
  if (galaxy) {
    instances_[id] = galaxy;
    if (available) {
      if (auto* button = galaxy->GetComponentInChildren<StartLevelButton>(true)) button->levelId = id;
      if (auto* label = galaxy->GetComponentInChildren<TextLabel>(true)) {
        label->text = paymentRequired
                          ? "<color=yellow>Price: " + std::to_string(PaidLevelsManager::GetLevelPrice(id)) + "</color>"
                          : wf::ToString(id.Group()) + " " + id.Name();
      }
    }
  }

  for (const LevelsTreeNode* child : node.NextNodes) {
    // A group's map stops at the group's border.
    if (group_ && child->LevelId.Group() != *group_) continue;
    BuildNode(*child);
    if (!gm->IsLevelAvailable(child->LevelId)) continue;
    GameObject* to = Instance(child->LevelId);
    if (!galaxy || !to || !_connection) continue;
    const Vector3 from = at(rep.Position);
    GameObject* conn = Instantiate(_connection, from, 0, &transform());
    if (!conn) continue;
    connections_.push_back(conn);
    if (auto* line = conn->GetComponentInChildren<LineRenderer>(true)) {
      line->SetPositions({from, to->transform().position()});
      line->startColor = GalaxyColour(galaxy);
      line->endColor = GalaxyColour(to);
    }
  }

  if (galaxy && id == gm->LevelId())
    if (auto* label = galaxy->GetComponentInChildren<TextLabel>(true)) label->color = Color(0, 1, 1, 1);
}

}  // namespace wf
