/*
 * Turns level groups and identifiers into text and back. TryParse does the splitting and checking;
 * the full-name constructor rests on it and turns its error text into an exception. Group names
 * are matched against kLevelGroupNames, where the index is the enum value.
 */
#include "levels/LevelId.h"

namespace wf {

std::string ToString(LevelGroup group) {
  const auto index = static_cast<int32_t>(group);
  // A number cast to LevelGroup can lie outside 0 to 4, so the bounds check must precede the
  // lookup.
  if (index < 0 || index >= static_cast<int32_t>(kLevelGroupNames.size())) return {};
  return kLevelGroupNames[static_cast<size_t>(index)];
}

std::optional<LevelGroup> TryParseLevelGroup(std::string_view name) {
  for (size_t i = 0; i < kLevelGroupNames.size(); ++i)
    if (name == kLevelGroupNames[i]) return static_cast<LevelGroup>(i);
  return std::nullopt;
}

LevelGroup ParseLevelGroup(std::string_view name) {
  if (auto group = TryParseLevelGroup(name)) return *group;
  throw LevelIdFormatError("\"" + std::string(name) + "\" is not a level group name");
}

// fullName_ has to read name_, since the parameter has been moved from by then; this works because
// name_ is declared before fullName_.
LevelId::LevelId(LevelGroup group, std::string name)
    : group_(group), name_(std::move(name)), fullName_(wf::ToString(group) + "/" + name_) {}

LevelId::LevelId(std::string_view fullName) : LevelId(LevelGroup::Intro, std::string()) {
  std::string error;
  auto parsed = TryParse(fullName, &error);
  if (!parsed) throw LevelIdFormatError(error);
  *this = std::move(*parsed);
}

std::optional<LevelId> LevelId::TryParse(std::string_view fullName, std::string* error) {
  const size_t slash = fullName.find('/');
  if (slash == std::string_view::npos) {
    if (error) *error = "\"" + std::string(fullName) + "\" is not a level full name: no \"/\"";
    return std::nullopt;
  }
  const auto group = TryParseLevelGroup(fullName.substr(0, slash));
  if (!group) {
    if (error)
      *error = "\"" + std::string(fullName) + "\" is not a level full name: \"" +
               std::string(fullName.substr(0, slash)) + "\" is not a level group name";
    return std::nullopt;
  }
  // Pieces after the second are ignored: VortexLand/2/x is VortexLand/2.
  std::string_view rest = fullName.substr(slash + 1);
  // Without a second slash, find gives npos and substr takes the whole rest. "Intro/" parses to a
  // level with an empty name.
  return LevelId(*group, std::string(rest.substr(0, rest.find('/'))));
}

}  // namespace wf
