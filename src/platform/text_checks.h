// Checks on text that comes from outside the game: the command line, the
// environment, settings and store files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace topple {

// Digits only (no sign, space or plus), at most `max`.
bool ParseDecimal(std::string_view text, uint64_t max, uint64_t& out);

// A language tag as the game takes it: 1 to 35 letters, digits, '-' or '_'
// ("ja", "ja-JP", "ja_JP").
bool IsLanguageTag(std::string_view text);

// Printable ASCII stays as it is, except '\\' and '"' which get a
// backslash; every other byte (control characters, non-ASCII) becomes \xNN.
// Text read from a file may then go into a message on a terminal without
// starting a new line or sending an escape code.
std::string EscapeForMessage(std::string_view text);

}  // namespace topple
