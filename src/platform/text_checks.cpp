/*
 * Checks and escapes text byte by byte against fixed ASCII ranges, so the locale has no effect on
 * the result. Both checks refuse empty text.
 */
#include "platform/text_checks.h"

namespace topple {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

bool ParseDecimal(std::string_view text, uint64_t max, uint64_t& out) {
    if (text.empty()) return false;
    uint64_t n = 0;
    for (char c : text) {
        if (!IsDigit(c)) return false;
        const auto d = static_cast<uint64_t>(c - '0');
        if (n > (max - d) / 10) return false;
        n = n * 10 + d;
    }
    // Set only once the whole text has passed, so a refusal leaves `out` as it was. Leading zeros
    // are accepted.
    out = n;
    return true;
}

bool IsLanguageTag(std::string_view text) {
    if (text.empty() || text.size() > 35) return false;
    for (char c : text)
        if (!IsLetter(c) && !IsDigit(c) && c != '-' && c != '_') return false;
    return true;
}

std::string EscapeForMessage(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // A plain char may be negative, and the shift below would then index before kHex. As
        // unsigned, byte 0xe9 gives indices 14 and 9.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7f) {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace topple
