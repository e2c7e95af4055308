// Level identifiers: the full-name parse and text form (part of the saved
// game), equality and hashing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "levels/LevelFields.h"
#include "levels/LevelId.h"
#include "platform/scene/Fields.h"

namespace wf {
namespace {

// Fixes the text form of a level identifier and what depends on it: parsing, equality, hashing and
// reading from scene JSON. The constructor and TryParse accept the same texts but refuse
// differently, the one by throwing LevelIdFormatError, the other by returning empty and filling in
// a message. FieldCodec reports a refusal by returning false and leaving its message in the
// LoadContext.
TEST(LevelId, ParsesFullNames) {
  struct Case {
    const char* text;
    LevelGroup group;
    const char* name;
    // Differs from the input only where pieces are dropped: "VortexLand/2/x" is written back as
    // "VortexLand/2".
    const char* fullName;
  };
  const Case cases[] = {
      {"Intro/1", LevelGroup::Intro, "1", "Intro/1"},
      {"Enemies/3", LevelGroup::Enemies, "3", "Enemies/3"},
      {"CircleWorld/5", LevelGroup::CircleWorld, "5", "CircleWorld/5"},
      {"Test/2", LevelGroup::Test, "2", "Test/2"},
      {"VortexLand/2/x", LevelGroup::VortexLand, "2", "VortexLand/2"},  // further pieces are ignored
      {"Intro/", LevelGroup::Intro, "", "Intro/"},                      // an empty second piece is still a name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LevelId id(c.text);
    EXPECT_EQ(id.Group(), c.group);
    EXPECT_EQ(id.Name(), c.name);
    EXPECT_EQ(id.ToString(), c.fullName);
    EXPECT_EQ(LevelId(id.ToString()), id);  // the text form parses back to the same level
    // Checked before the dereference below, since reading an empty optional is undefined.
    ASSERT_TRUE(LevelId::TryParse(c.text).has_value());
    EXPECT_EQ(*LevelId::TryParse(c.text), id);
  }
}

TEST(LevelId, RejectsTextsThatAreNoFullName) {
  const char* const cases[] = {
      "intro/1",   // group names are case-sensitive
      "Intro",     // no second piece
      "",          //
      "/1",        // empty group
      "Bonus/1",   // no such group
      "0/1",       // the group's number is not its name
      " Intro/1",  // no trimming
      "Intro;Enemies",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // The braces keep this an expression; LevelId(text) as a statement would be read as declaring
    // a variable called text.
    EXPECT_THROW(LevelId{std::string_view(text)}, LevelIdFormatError);
    std::string error;
    EXPECT_FALSE(LevelId::TryParse(text, &error).has_value());
    // The message must quote the refused text. For the empty input the search is for two quote
    // marks side by side.
    EXPECT_NE(error.find(std::string("\"") + text + "\""), std::string::npos) << error;
  }
}

TEST(LevelId, GroupNamesAndNumbersAreFixed) {
  // Names appear in stored texts, numbers in scene files: neither may move.
  const std::tuple<LevelGroup, int, const char*> groups[] = {{LevelGroup::Intro, 0, "Intro"},
                                                             {LevelGroup::Test, 1, "Test"},
                                                             {LevelGroup::Enemies, 2, "Enemies"},
                                                             {LevelGroup::CircleWorld, 3, "CircleWorld"},
                                                             {LevelGroup::VortexLand, 4, "VortexLand"}};
  for (const auto& [group, number, name] : groups) {
    SCOPED_TRACE(name);
    // The numbers do not follow the order of play: CircleWorld is 3 and VortexLand 4, though
    // VortexLand is played first.
    EXPECT_EQ(static_cast<int>(group), number);
    EXPECT_EQ(ToString(group), name);
    EXPECT_EQ(ParseLevelGroup(name), group);
  }
  EXPECT_FALSE(TryParseLevelGroup("enemies").has_value());
  // The trailing space makes this another name, as nothing is trimmed. ParseLevelGroup throws
  // where TryParseLevelGroup returns empty.
  EXPECT_THROW(ParseLevelGroup("Enemies "), LevelIdFormatError);
  // A number outside the enum gives empty text rather than an exception.
  EXPECT_EQ(ToString(static_cast<LevelGroup>(9)), "");
}

TEST(LevelId, EqualityAndHashGoByFullName) {
  const LevelId intro1(LevelGroup::Intro, "1");
  const LevelId otherIntro1(LevelGroup::Intro, "1");
  const LevelId parsedIntro1("Intro/1");
  const LevelId enemies1(LevelGroup::Enemies, "1");

  EXPECT_TRUE(intro1 == otherIntro1);
  EXPECT_TRUE(intro1 == parsedIntro1);
  EXPECT_FALSE(intro1 != parsedIntro1);
  EXPECT_TRUE(intro1 != enemies1);
  EXPECT_TRUE(intro1.Equals(intro1));
  // "Intro/10" begins with "Intro/1", so a comparison by prefix would wrongly match here.
  EXPECT_FALSE(intro1 == LevelId(LevelGroup::Intro, "10"));

  // Absent identifiers: equal to each other, unequal to any present one.
  const std::optional<LevelId> none, alsoNone, some = intro1;
  EXPECT_TRUE(none == alsoNone);
  EXPECT_TRUE(none != some);
  EXPECT_TRUE(some == parsedIntro1);

  std::hash<LevelId> hash;
  // Equal identifiers must hash alike however they were made, or a map filled with one would miss
  // a lookup by the other.
  EXPECT_EQ(hash(intro1), hash(parsedIntro1));
  std::unordered_map<LevelId, int> prices{{intro1, 7}};
  // Ends the test if the key is missing, because at() below would throw.
  ASSERT_EQ(prices.count(LevelId("Intro/1")), 1u);
  EXPECT_EQ(prices.at(LevelId("Intro/1")), 7);
  EXPECT_EQ(prices.count(enemies1), 0u);
}

TEST(LevelId, SceneFilesNameLevelsAndGroupsByText) {
  // File, object and field say where a value was read; the failing reads below look for the object
  // and field in the message.
  LoadContext ctx;
  ctx.file = "Assets/Scenes/Levels/Intro/LevelsMenu.json";
  ctx.object = "Tile";
  ctx.field = "_levelId";
  // Starts as a level other than the one read, so a read that changed nothing would be noticed.
  LevelId id(LevelGroup::Intro, "1");
  ASSERT_TRUE(FieldCodec<LevelId>::Read(Json("Enemies/4"), id, ctx)) << ctx.error;
  EXPECT_EQ(id, LevelId(LevelGroup::Enemies, "4"));

  LevelGroup group = LevelGroup::Intro;
  ASSERT_TRUE(FieldCodec<LevelGroup>::Read(Json("CircleWorld"), group, ctx)) << ctx.error;
  EXPECT_EQ(group, LevelGroup::CircleWorld);

  // Three kinds of refusal: a group in the wrong case, a number instead of text, and a group with
  // no level name.
  for (const Json& bad : {Json("enemies/4"), Json(4), Json("Enemies")}) {
    SCOPED_TRACE(bad.dump());
    // Each bad value gets its own copy of the context, so an earlier message cannot satisfy the
    // checks for a later value.
    LoadContext fail = ctx;
    EXPECT_FALSE(FieldCodec<LevelId>::Read(bad, id, fail));
    EXPECT_NE(fail.error.find("_levelId"), std::string::npos) << fail.error;
    EXPECT_NE(fail.error.find("Tile"), std::string::npos) << fail.error;
  }
  EXPECT_EQ(id, LevelId(LevelGroup::Enemies, "4"));  // a failed read leaves the field as it was

  // Starts filled so that reading null has something to clear; the read after it then fills the
  // empty optional again.
  std::optional<LevelId> maybe = id;
  ASSERT_TRUE(FieldCodec<std::optional<LevelId>>::Read(Json(nullptr), maybe, ctx)) << ctx.error;
  EXPECT_FALSE(maybe.has_value());
  ASSERT_TRUE(FieldCodec<std::optional<LevelId>>::Read(Json("Intro/2"), maybe, ctx)) << ctx.error;
  EXPECT_EQ(maybe, LevelId(LevelGroup::Intro, "2"));
}

}  // namespace
}  // namespace wf
