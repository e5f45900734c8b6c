/*
 * Copies each well-formed UTF-8 sequence unchanged and replaces each maximal ill-formed subpart
 * with one U+FFFD, so a broken multi-byte prefix costs a single replacement.
 */
#include "utf8-repair.h"

namespace kobrel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed sequence at `i`, or 0 with `consumed` set to the length of the
// maximal ill-formed subpart to replace.
std::size_t wellFormedLength(std::string_view s, std::size_t i, std::size_t& consumed) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    consumed = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0, C1 and F5 to FF never lead a valid sequence and fall to the else branch, becoming one
    // replacement each, as do stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range narrows: A0 to BF after E0, 80 to 9F after ED, 90 to BF after
        // F0, and 80 to 8F after F4.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no UTF-16 surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // A sequence cut off by the end of input is replaced as one unit covering its valid
        // prefix.
        if (i + k >= s.size()) return 0;
        const unsigned char c = byte(i + k);
        // Only the second byte has the narrowed range; later bytes need only be continuation
        // bytes.
        const bool inRange = k == 1 ? (c >= low && c <= high) : isContinuation(c);
        if (!inRange) return 0;
        // consumed counts the valid prefix so far: for E2 82 41, E2 82 becomes one U+FFFD and 41
        // is then copied.
        consumed = k + 1;
    }
    return length;
}

}  // namespace

std::string repairUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t consumed = 0;
        const std::size_t length = wellFormedLength(bytes, i, consumed);
        if (length > 0) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out.append(kReplacement);
            // consumed is at least 1, so the loop always advances.
            i += consumed;
        }
    }
    return out;
}

}  // namespace kobrel
