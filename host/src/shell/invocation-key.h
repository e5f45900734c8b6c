// The per-launch secret that the page-side entry attaches to every command, so that the bridge only
// serves messages that come through the entry this process injected into its own pages.
#pragma once

#include <string>
#include <string_view>

namespace kobrel::shell {

/// 32 bytes from the kernel's CSPRNG, as 64 lower-case hex digits. Throws when the kernel refuses.
std::string newInvocationKey();

/// Compares in time independent of where the texts first differ.
bool sameInvocationKey(std::string_view expected, std::string_view offered);

}  // namespace kobrel::shell
