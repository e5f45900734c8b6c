// The per-launch secret that the page-side entry attaches to every command, so that the bridge only
// serves messages that come through the entry the host injected into its own pages.
#pragma once

#include <string>
#include <string_view>

namespace kobrel {

/// 32 bytes from the secure random source, as 64 lower-case hex digits. Throws when the source
/// fails.
[[nodiscard]] std::string newInvocationKey();

/// Compares in time independent of where the texts first differ.
[[nodiscard]] bool sameInvocationKey(std::string_view expected, std::string_view offered);

}  // namespace kobrel
