// A quick reader for the plain JSON of the game's scene and template files.
//
// It builds the same document the JSON library's parser builds (the same value
// kinds: a whole number is unsigned when not negative, a number with a point or
// an exponent is a double, read correctly rounded; a repeated key keeps its last
// value), at a fraction of the cost, for the texts it knows: ASCII or valid
// UTF-8, the usual escapes, numbers that fit. Anything else it leaves to the
// library by returning false: \u escapes, comments, a byte-order mark, whole
// numbers beyond 64 bits, numbers that overflow, nesting deeper than
// `maxDepth`, and every text that is not valid JSON, so that errors are always
// the library's own.
#pragma once
#include <string_view>

#include "platform/scene/FieldsFwd.h"

namespace wf {

/// True with `out` set when the text was read; false (with `out` unspecified)
/// when the library's parser must read it.
bool ReadPlainJson(std::string_view text, Json& out, int maxDepth);

}  // namespace wf
