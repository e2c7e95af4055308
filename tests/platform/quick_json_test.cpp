// The quick reader of scene and template files gives exactly the document the
// JSON library's parser gives (the same value kinds, the same numbers to the
// bit), and leaves to the library every text it does not take.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scene/QuickJson.h"

namespace wf::test {
namespace {

// Equal values of equal kinds: the library's own == takes 1, 1u and 1.0 as equal.
bool Same(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i.key() != j.key() || !Same(*i, *j)) return false;
      return true;
    }
    case Json::value_t::array:
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
      return true;
    case Json::value_t::number_float: {
      double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default: return a == b;
  }
}

// What the quick reader gives must be the library's document; where the
// library refuses a text, so must the quick reader.
void Check(const std::string& text, const std::string& what) {
  Json quick, library;
  bool took = ReadPlainJson(text, quick, 100);
  bool parsed = true;
  try {
    library = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::exception&) {
    parsed = false;
  }
  if (!parsed) {
    EXPECT_FALSE(took) << what << " is not JSON, yet the quick reader took it";
  } else if (took) {
    EXPECT_TRUE(Same(quick, library)) << what << ": " << quick.dump() << " against " << library.dump();
  }
}

TEST(QuickJson, TakesWhatTheLibraryTakesAndGivesTheSameDocument) {
  struct Case {
    const char* text;
    bool taken;  // by the quick reader
  } const cases[] = {
      {R"({"a": 1, "b": -1, "c": 1.0, "d": -0, "e": 0.1, "f": 1e3, "g": 2.5E-3, "h": 18446744073709551615})", true},
      {R"({"min": -9223372036854775808, "tiny": 4.9e-324, "big": 1.7976931348623157e308})", true},
      {R"({"b": 1, "a": [true, false, null, [], {}], "b": 2})", true},  // the last "b" stays
      {R"(  [ "x\n\t\"\\\/\b\f\r", "Ünïcødé ★ 𝄞", "" ]  )", true},
      {R"("just a text")", true},
      {"7", true},
      {R"({"u": "\u00e9"})", false},        // the library decodes \u
      {"// a comment\n{\"a\": 1}", false},  // comments: the library's
      {"{\"a\": 1 /* note */}", false},
      {"\xEF\xBB\xBF{\"a\": 1}", false},          // a byte-order mark
      {R"({"n": 18446744073709551616})", false},  // too large for 64 bits: a double
      {R"({"n": -9223372036854775809})", false},
      {R"({"n": 1e999})", false},  // out of range
      {R"({"n": 1e-999})", true},  // underflows to 0, as the library's strtod
      // Not JSON at all.
      {R"({"a": 01})", false},
      {R"({"a": 1.})", false},
      {R"({"a": .5})", false},
      {R"({"a": +1})", false},
      {R"({"a": 1,})", false},
      {R"([1, 2,])", false},
      {R"({"a" 1})", false},
      {R"({a: 1})", false},
      {R"({"a": tru})", false},
      {R"({"a": truex})", false},
      {R"({"a": "x)", false},
      {"{\"a\": \"tab\there\"}", false},         // a raw control character
      {"{\"a\": \"\xC0\xAF\"}", false},          // an overlong sequence
      {"{\"a\": \"\xED\xA0\x80\"}", false},      // a surrogate
      {"{\"a\": \"\xF4\x90\x80\x80\"}", false},  // past U+10FFFF
      {"{\"a\": \"\xE2\x82\"}", false},          // cut short
      {R"({"a": 1} {"b": 2})", false},
      {"", false},
      {"   ", false},
      {R"({"a": "\x"})", false},
  };
  for (const Case& c : cases) {
    Json out;
    EXPECT_EQ(ReadPlainJson(c.text, out, 100), c.taken) << c.text;
    Check(c.text, c.text);
  }
  // Nesting beyond the limit is the library's to refuse.
  std::string deep(101, '[');
  deep += std::string(101, ']');
  Json out;
  EXPECT_FALSE(ReadPlainJson(deep, out, 100));
  EXPECT_TRUE(ReadPlainJson(deep.substr(1, 200), out, 100));
}

// Every content file there is: the game's, the tests', the fuzzer's corpus
// start files and mended crashes.
TEST(QuickJson, EveryContentFileReadsAsTheLibraryReadsIt) {
  namespace fs = std::filesystem;
  size_t files = 0, taken = 0;
  for (const char* dir : {"Assets", "tests/data", "fuzz", "bench"}) {
    fs::path root = fs::path(WF_SOURCE_ROOT) / dir;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      Check(text.str(), it->path().string());
      Json out;
      ++files;
      if (it->path().extension() == ".json" && ReadPlainJson(text.str(), out, 100)) ++taken;
    }
  }
  EXPECT_GT(files, 100u);
  EXPECT_GT(taken, 100u);  // the quick reader does read the game's files
}

}  // namespace
}  // namespace wf::test
