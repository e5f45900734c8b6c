/*
 * Makes the per-launch key from kernel randomness as hex, and compares offered keys against it.
 */
#include "invocation-key.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <system_error>

namespace kobrel::shell {

std::string newInvocationKey() {
    std::array<unsigned char, 32> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may fill fewer bytes than asked. The loop goes on from `filled`, retries on
        // EINTR and throws with errno on any other failure.
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string key;
    key.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        // The high nibble comes first, so the byte 0xa5 becomes "a5".
        key.push_back(digits[byte >> 4]);
        key.push_back(digits[byte & 0x0f]);
    }
    return key;
}

bool sameInvocationKey(std::string_view expected, std::string_view offered) {
    if (expected.size() != offered.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Differences are OR-ed together with no early exit. Only the length check returns early.
        difference |= static_cast<unsigned char>(expected[i] ^ offered[i]);
    }
    return difference == 0;
}

}  // namespace kobrel::shell
