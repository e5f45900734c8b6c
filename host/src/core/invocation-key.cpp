/*
 * Makes the per-launch key as 64 hex characters and compares an offered key against the expected
 * one without stopping at the first differing byte.
 */
#include "invocation-key.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "secure-random.h"

namespace kobrel {

std::string newInvocationKey() {
    std::array<std::uint8_t, 32> bytes{};
    fillSecureRandom(bytes);
    static constexpr char digits[] = "0123456789abcdef";
    std::string key;
    key.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // High nibble first, so byte 0xA7 becomes "a7"; both indexes stay within 0 to 15.
        key.push_back(digits[byte >> 4]);
        key.push_back(digits[byte & 0x0f]);
    }
    return key;
}

bool sameInvocationKey(std::string_view expected, std::string_view offered) {
    if (expected.size() != offered.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        difference |= static_cast<unsigned char>(expected[i] ^ offered[i]);
    }
    return difference == 0;
}

}  // namespace kobrel
