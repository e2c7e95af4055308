// Level identifiers: a level is named by its group and its name inside the
// group. The full name, "{group}/{name}" (Intro/1), is the form the key-value
// store holds, the level scenes' paths contain and analytics reports, so the
// text form and its parse are part of the saved game and must not change.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wf {

/// A group of levels, stored as a 32-bit integer. The value names below are the
/// groups' text forms in full names, stored lists and scene paths.
enum class LevelGroup : int32_t { Intro = 0, Test = 1, Enemies = 2, CircleWorld = 3, VortexLand = 4 };

/// The text forms of the LevelGroup values, indexed by value.
inline constexpr std::array<const char*, 5> kLevelGroupNames{"Intro", "Test", "Enemies", "CircleWorld", "VortexLand"};

/// The group's text form ("Enemies"); empty for a value outside the enumeration.
std::string ToString(LevelGroup group);
/// The group whose text form is exactly `name` (case-sensitive); none otherwise.
std::optional<LevelGroup> TryParseLevelGroup(std::string_view name);

/// Raised when a text is not a level full name or a group name.
class LevelIdFormatError : public std::invalid_argument {
public:
  using std::invalid_argument::invalid_argument;
};

/// The group named exactly `name`; throws LevelIdFormatError otherwise.
LevelGroup ParseLevelGroup(std::string_view name);

/// A level's group and name. Never changed after construction; an absent
/// identifier is written std::optional<LevelId>, whose == treats two absent
/// identifiers as equal and an absent one as unequal to any present one.
class LevelId {
public:
  /// The level `name` of `group`.
  LevelId(LevelGroup group, std::string name);
  /// Parses a full name: split at every "/", the first piece is a group name
  /// (exact, case-sensitive), the second the level's name, further pieces are
  /// ignored. Throws LevelIdFormatError when there is no "/" or the first piece
  /// names no group.
  explicit LevelId(std::string_view fullName);

  /// Parses like the constructor but returns none instead of throwing; `error`
  /// (when given) receives the reason.
  static std::optional<LevelId> TryParse(std::string_view fullName, std::string* error = nullptr);

  /// The level's group.
  LevelGroup Group() const { return group_; }
  /// The level's name inside its group: "1", "2" … in the catalogue.
  const std::string& Name() const { return name_; }
  /// The full name, "{group}/{name}": Intro/1.
  const std::string& ToString() const { return fullName_; }

  /// Identifiers are equal exactly when their full names are equal, character
  /// by character.
  bool Equals(const LevelId& other) const { return fullName_ == other.fullName_; }
  /// Equals; != follows from it.
  friend bool operator==(const LevelId& a, const LevelId& b) { return a.Equals(b); }

private:
  LevelGroup group_;
  std::string name_;
  std::string fullName_;  // kept so equality and hashing do not rebuild it
};

}  // namespace wf

/// The hash of the full name, so that equal identifiers hash alike.
template <> struct std::hash<wf::LevelId> {
  size_t operator()(const wf::LevelId& id) const noexcept { return std::hash<std::string>{}(id.ToString()); }
};
