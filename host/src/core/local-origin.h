// The one origin under which the host serves its embedded front end, and the test of whether an
// address lies on it. The page's local storage lives under this origin, so it must never change
// from one release to the next.
#pragma once

#include <string>
#include <string_view>

#include "uri-parts.h"

namespace kobrel {

inline constexpr std::string_view kLocalScheme = "kobrel";
inline constexpr std::string_view kLocalHost = "localhost";
inline constexpr std::string_view kLocalOrigin = "kobrel://localhost";

/// True for the local scheme and host (in any case), with no port and no user.
[[nodiscard]] bool isLocalOrigin(const UriParts& parts);

/// The same test on the text of an address; false for anything that is not an absolute URI.
[[nodiscard]] bool isLocalPageUri(std::string_view uri);

/// `page` resolved against the local origin ("index.html" -> "kobrel://localhost/index.html").
[[nodiscard]] std::string localPageUri(std::string_view page);

}  // namespace kobrel
