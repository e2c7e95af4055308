// A catalogue record: a level, the number of stars it offers and its title.
#pragma once
#include <string>

#include "levels/LevelId.h"

namespace wf {

/// A level of the catalogue. Never changed after construction.
class Level {
public:
  /// The level `name` of `group`, offering `stars` stars (its maximum score),
  /// shown to the player as `title` ("Gravity Well").
  Level(LevelGroup group, std::string name, int stars, std::string title = {})
      : id_(group, std::move(name)), stars_(stars), title_(std::move(title)) {}

  const LevelId& Id() const { return id_; }
  int Stars() const { return stars_; }
  /// The title on the level's tile and its victory screen; may be empty.
  const std::string& Title() const { return title_; }

private:
  LevelId id_;
  int stars_;
  std::string title_;
};

}  // namespace wf
