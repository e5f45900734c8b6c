// The content type of a served file: its leading bytes first (so a page served in place of a
// missing script is labelled as HTML), then the requested path's extension.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kobrel {

/// A bare MIME type such as "text/javascript" (no parameters).
[[nodiscard]] std::string_view contentTypeFor(std::string_view requestedPath,
                                              std::span<const std::uint8_t> bytes);

}  // namespace kobrel
