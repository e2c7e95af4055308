// Scene-file forms of level identifiers, for components whose editor-set
// fields name a group or a level: a group by its name ("Enemies", or its
// number), a level by its full name ("Enemies/3"), an optional level by its
// full name or null. LevelId has no default value, so a component gives its
// field one: `LevelId _levelId{LevelGroup::Intro, "1"};`.
#pragma once
#include <optional>

#include "levels/LevelId.h"
#include "platform/scene/Fields.h"

namespace wf {

template <> struct EnumNames<LevelGroup> { static constexpr std::array<const char*, 5> names = kLevelGroupNames; };

/// A level's full name, "Intro/1".
template <> struct FieldCodec<LevelId> {
  static bool Read(const Json& j, LevelId& out, LoadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected a level full name such as \"Intro/1\", got " + JsonKind(j));
    std::string error;
    auto parsed = LevelId::TryParse(j.get<std::string>(), &error);
    if (!parsed) return ctx.Fail(error);
    out = std::move(*parsed);
    return true;
  }
};

/// A level's full name, or null for none.
template <> struct FieldCodec<std::optional<LevelId>> {
  static bool Read(const Json& j, std::optional<LevelId>& out, LoadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    LevelId id(LevelGroup::Intro, "");
    if (!FieldCodec<LevelId>::Read(j, id, ctx)) return false;
    out = std::move(id);
    return true;
  }
};

}  // namespace wf
