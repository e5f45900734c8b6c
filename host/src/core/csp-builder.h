// The content security policy: the configured text (with the training service's origin taken
// from the same build setting the front end uses) and its per-response extension with fresh
// nonces and the stored hashes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asset-table.h"

namespace kobrel {

/// The service base address this executable was built with (KOBREL_API_BASE as the build resolved
/// it: the build refuses plain http off loopback, so no other address reaches the policy).
[[nodiscard]] std::string_view configuredServiceBase();

/// "scheme://host[:port]" of an http(s) address. Throws std::invalid_argument for anything else.
[[nodiscard]] std::string originOf(std::string_view address);

/// The configured policy text with its nine directives; `serviceOrigin` goes into connect-src.
[[nodiscard]] std::string configuredPolicy(std::string_view serviceOrigin);

struct CspDirective {
    std::string name;
    std::vector<std::string> sources;
};

[[nodiscard]] std::vector<CspDirective> parsePolicy(std::string_view policy);
[[nodiscard]] std::string writePolicy(const std::vector<CspDirective>& directives);

/// The placeholders a page may carry where the responder puts a fresh nonce.
inline constexpr std::string_view kScriptNoncePlaceholder = "__KOBREL_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__KOBREL_STYLE_NONCE__";

/// A served page after its nonce placeholders were replaced, with the policy to send along.
struct PolicedPage {
    std::string html;
    std::string policy;
};

/// The configured policy, read once when the host starts and extended for each served page.
class PagePolicy {
  public:
    explicit PagePolicy(std::string_view policy);

    /// Replaces each nonce placeholder occurrence with a fresh random number and adds the nonces
    /// and `hashes` to script-src / style-src. Safe to call from several threads at once.
    [[nodiscard]] PolicedPage apply(std::string html, std::span<const CspHash> hashes) const;

  private:
    std::vector<CspDirective> directives_;
};

/// `PagePolicy(policy).apply(html, hashes)`, for a policy used once.
[[nodiscard]] PolicedPage applyPagePolicy(std::string html, std::string_view policy,
                                          std::span<const CspHash> hashes);

}  // namespace kobrel
