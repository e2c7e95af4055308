/*
 * Reads level identifiers from scene JSON. A value of the wrong kind or a malformed name is
 * reported through the load context and leaves the target untouched.
 */
#include "levels/LevelFields.h"

#include "platform/scene/Fields.h"

namespace wf {

bool FieldCodec<LevelId>::Read(const Json& j, LevelId& out, LoadContext& ctx) {
  if (!j.is_string()) return ctx.Fail("expected a level full name such as \"Intro/1\", got " + JsonKind(j));
  std::string error;
  auto parsed = LevelId::TryParse(j.get<std::string>(), &error);
  if (!parsed) return ctx.Fail(error);
  out = std::move(*parsed);
  return true;
}

bool FieldCodec<std::optional<LevelId>>::Read(const Json& j, std::optional<LevelId>& out, LoadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  // LevelId has no default constructor, so the parse needs a start value; a failure returns before
  // that value can reach out.
  LevelId id(LevelGroup::Intro, "");
  if (!FieldCodec<LevelId>::Read(j, id, ctx)) return false;
  out = std::move(id);
  return true;
}

}  // namespace wf
