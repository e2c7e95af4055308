// A catalogue record: a level and the number of stars it offers.
#pragma once
#include <string>

#include "levels/LevelId.h"

namespace wf {

/// A level of the catalogue. Never changed after construction.
class Level {
public:
  /// The level `name` of `group`, offering `stars` stars (its maximum score).
  Level(LevelGroup group, std::string name, int stars) : _id(group, std::move(name)), _stars(stars) {}

  const LevelId& Id() const { return _id; }
  int Stars() const { return _stars; }

private:
  LevelId _id;
  int _stars;
};

}  // namespace wf
