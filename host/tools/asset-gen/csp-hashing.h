// The script hashes of a page: SHA-256 of each inline script, in the policy's source form, so
// the page's own build-time scripts run under a policy without 'unsafe-inline'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kobrel::assetgen {

/// "'sha256-" + base64(SHA-256(text)) + "'".
[[nodiscard]] std::string sha256Source(std::string_view text);

/// The bodies of the page's <script> elements that have no src attribute.
[[nodiscard]] std::vector<std::string> inlineScripts(std::string_view html);

}  // namespace kobrel::assetgen
