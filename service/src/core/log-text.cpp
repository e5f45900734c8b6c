/*
 * Walks the text once, byte by byte, appending each byte as it is, as a doubled backslash, or as
 * "\x" and two lowercase hex digits.
 */
#include "core/log-text.hpp"

namespace kobrel::service {

std::string escapedForLog(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c > 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += "\\x";
            // High nibble first, so a line feed (0x0A) comes out as \x0a.
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace kobrel::service
