// Scene-file forms of level identifiers, for components whose editor-set
// fields name a group or a level: a group by its name ("Enemies", or its
// number), a level by its full name ("Enemies/3"), an optional level by its
// full name or null. LevelId has no default value, so a component gives its
// field one: `LevelId _levelId{LevelGroup::Intro, "1"};`.
#pragma once
#include <optional>

#include "levels/LevelId.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

template <> struct EnumNames<LevelGroup> { static constexpr std::array<const char*, 5> names = kLevelGroupNames; };

/// A level's full name, "Intro/1".
template <> struct FieldCodec<LevelId> { static bool Read(const Json& j, LevelId& out, LoadContext& ctx); };

/// A level's full name, or null for none.
template <> struct FieldCodec<std::optional<LevelId>> {
  static bool Read(const Json& j, std::optional<LevelId>& out, LoadContext& ctx);
};

}  // namespace wf
