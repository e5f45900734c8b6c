// Answers the local scheme's requests from the embedded asset table: path normalisation,
// fallbacks to the entry page, content types, the policy header on HTML pages and the CORS
// header on every answer. Platform-free: the shell turns the answer into a scheme response.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asset-table.h"
#include "csp-builder.h"

namespace kobrel {

struct AssetResponse {
    int status = 200;
    std::string contentType;  // bare MIME type; the web view takes it apart from `headers`
    std::vector<std::pair<std::string, std::string>> headers;  // never a "Content-Type"
    std::vector<std::uint8_t> body;
    /// The table key that answered ("/index.html" for a fallback), empty for the error answer;
    /// lets the shell note fallbacks in its debug log.
    std::string servedKey;

    /// The value of a header by exact name, or an empty view.
    [[nodiscard]] std::string_view header(std::string_view name) const;
};

class AssetResponder {
  public:
    /// `table` must outlive the responder. `policy` is the configured policy text, read here once.
    AssetResponder(const AssetTable& table, std::string_view policy);

    /// `uri` is the full request URI, e.g. "kobrel://localhost/assets/index-x.js?v=1".
    /// Safe to call from several threads at once.
    [[nodiscard]] AssetResponse respond(std::string_view uri) const;

  private:
    const AssetTable* table_;
    PagePolicy policy_;
};

}  // namespace kobrel
