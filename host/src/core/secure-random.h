// The host's one source of unpredictable bytes: the invocation key and the policy's nonces both
// draw from it, so there is one place to get right and one place a second platform replaces.
#pragma once

#include <cstdint>
#include <span>

namespace kobrel {

/// Fills `bytes` from the kernel's CSPRNG. Throws std::system_error when the kernel refuses;
/// there is no weaker fallback.
void fillSecureRandom(std::span<std::uint8_t> bytes);

}  // namespace kobrel
