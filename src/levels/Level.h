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
      : _id(group, std::move(name)), _stars(stars), _title(std::move(title)) {}

  const LevelId& Id() const { return _id; }
  int Stars() const { return _stars; }
  /// The title on the level's tile and its victory screen; may be empty.
  const std::string& Title() const { return _title; }

private:
  LevelId _id;
  int _stars;
  std::string _title;
};

}  // namespace wf
