// The one origin under which the host serves its embedded front end. The page's local storage
// lives under it, so it must never change from one release to the next.
#pragma once

#include <string_view>

namespace kobrel {

inline constexpr std::string_view kLocalScheme = "kobrel";
inline constexpr std::string_view kLocalOrigin = "kobrel://localhost";

}  // namespace kobrel
