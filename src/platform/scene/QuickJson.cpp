/*
 * Parses JSON text in one forward pass by recursive descent, building the caller's document in
 * place. One cursor is shared by the whole parse: each method starts at the character that
 * selected it and, on success, leaves the cursor just past what it consumed. A false result passes
 * straight up through every caller with no rewinding, so a failed parse may leave a half-built
 * document behind. Whitespace is skipped between tokens by the container and document code, not by
 * the value readers.
 */
#include "platform/scene/QuickJson.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

namespace wf {

namespace {

class Reader {
public:
  // Keeps pointers into the caller's text, so that text must outlive the reader. No terminating
  // zero is needed, since reads are checked against end_.
  Reader(std::string_view text, int maxDepth) : p_(text.data()), end_(text.data() + text.size()), max_(maxDepth) {}

  bool Document(Json& out) {
    Space();
    if (!Value(out, 0)) return false;
    Space();
    // Leftover text fails the parse: "1 2" reads 1 and then stops short of the end.
    return p_ == end_;
  }

private:
  void Space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool Literal(std::string_view word) {
    // The length test comes first so that the comparison never reaches past the end of the text.
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool Value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return Object(out, depth + 1);
      case '[': return Array(out, depth + 1);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        if (!Literal("true")) return false;
        out = true;
        return true;
      case 'f':
        if (!Literal("false")) return false;
        out = false;
        return true;
      case 'n':
        if (!Literal("null")) return false;
        out = nullptr;
        return true;
      default: return Number(out);
    }
  }

  bool Object(Json& out, int depth) {
    // Depth counts open containers, this one included. With a limit of 1, [1] is read but [[1]]
    // fails at the inner bracket.
    if (depth > max_) return false;
    ++p_;
    out = Json::object();
    auto& members = *out.get_ptr<Json::object_t*>();
    Space();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    std::string key;
    for (;;) {
      if (p_ == end_ || *p_ != '"') return false;
      if (!String(key)) return false;
      Space();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      Space();
      // A repeated key keeps the last value, as the library's parser does.
      Json& slot = members[key];
      slot = Json();
      if (!Value(slot, depth)) return false;
      if (const After next = Separator('}'); next != After::More) return next == After::Closed;
    }
  }

  // What follows a member or an item: a comma and another one, the closing
  // bracket `close`, or anything else, which is not JSON.
  enum class After { More, Closed, Broken };
  // After a comma the caller must find another entry. So [1,] fails: the loop goes on to Value,
  // which hands ']' to Number, and that finds no digit.
  After Separator(char close) {
    Space();
    if (p_ == end_) return After::Broken;
    if (*p_ == ',') {
      ++p_;
      Space();
      return After::More;
    }
    if (*p_ != close) return After::Broken;
    ++p_;
    return After::Closed;
  }

  bool Array(Json& out, int depth) {
    if (depth > max_) return false;
    ++p_;
    out = Json::array();
    auto& items = *out.get_ptr<Json::array_t*>();
    Space();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      items.emplace_back();
      // The reference stays valid during the nested call, which fills this item but never grows
      // this array.
      if (!Value(items.back(), depth)) return false;
      if (const After next = Separator(']'); next != After::More) return next == After::Closed;
    }
  }

  // One UTF-8 sequence starting at p_ (a lead byte of 0x80 or more): its
  // length when it is well formed, else 0.
  size_t Utf8Length() const {
    auto at = [&](size_t i) { return static_cast<unsigned char>(p_[i]); };
    const size_t left = static_cast<size_t>(end_ - p_);
    const unsigned char c = at(0);
    // Tests the index against the bytes left before reading, so a sequence cut off by the end of
    // the text yields 0.
    auto in = [&](size_t i, unsigned lo, unsigned hi) { return i < left && at(i) >= lo && at(i) <= hi; };
    // Lead bytes C0 and C1 are left out because they could only encode ASCII in an overlong form.
    // The narrower second-byte ranges below refuse other overlong forms, surrogates (after ED) and
    // code points above U+10FFFF (after F4).
    if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
    if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
  }

  bool String(std::string& out) {
    ++p_;  // the opening quote
    out.clear();
    // Start of the plain bytes not yet copied. They are appended in one go at an escape or the
    // closing quote: for a\nb, first "a", then the newline, then "b".
    const char* run = p_;
    while (p_ != end_) {
      // Unsigned, because with a signed char the bytes from 0x80 up would be negative and fail the
      // control character test below.
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        out.append(run, p_);
        if (++p_ == end_) return false;
        switch (*p_) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          default: return false;  // \u and anything else: the library's
        }
        run = ++p_;
        continue;
      }
      if (c >= 0x80) {
        const size_t n = Utf8Length();
        if (n == 0) return false;
        p_ += n;
        continue;
      }
      ++p_;
    }
    return false;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number(Json& out) {
    const char* start = p_;
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    auto digit = [&] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
    if (!digit()) return false;
    // A leading zero ends the integer part. For 01 the cursor stops at the 1, which the caller
    // then rejects as neither separator nor end.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (digit()) ++p_;
    }
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (!digit()) return false;
      while (digit()) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digit()) return false;
      while (digit()) ++p_;
    }
    if (whole) {
      if (negative) {
        int64_t v = 0;
        auto [at, ec] = std::from_chars(start, p_, v);
        // The conversion must use the whole token.
        if (ec != std::errc() || at != p_) return false;  // too large: the library reads it as a double
        out = v;
      } else {
        uint64_t v = 0;
        auto [at, ec] = std::from_chars(start, p_, v);
        if (ec != std::errc() || at != p_) return false;
        out = v;
      }
      return true;
    }
    // Read as the library reads it: strtod on the token, the point being the
    // locale's; a value that does not stay finite is the library's to refuse.
    char token[64];
    const auto length = static_cast<size_t>(p_ - start);
    // Leaves room for the terminating zero, so a token of up to 63 characters is converted here
    // and a longer one is refused.
    if (length >= sizeof token) return false;
    const char point = *std::localeconv()->decimal_point;
    // strtod follows the current locale: where the point is a comma, 1.5 must be passed as 1,5 or
    // it would stop after the 1.
    for (size_t i = 0; i < length; ++i) token[i] = start[i] == '.' ? point : start[i];
    token[length] = 0;
    char* stop = nullptr;
    const double v = std::strtod(token, &stop);
    if (stop != token + length || !std::isfinite(v)) return false;
    out = v;
    return true;
  }

  const char* p_;
  const char* end_;
  int max_;
};

}  // namespace

bool ReadPlainJson(std::string_view text, Json& out, int maxDepth) { return Reader(text, maxDepth).Document(out); }

}  // namespace wf
