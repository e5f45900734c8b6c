// Turns arbitrary bytes into valid UTF-8: each ill-formed sequence becomes U+FFFD, as a
// lossy decoder does, so a served page or a decoded path is always well-formed text.
#pragma once

#include <string>
#include <string_view>

namespace kobrel {

[[nodiscard]] std::string repairUtf8(std::string_view bytes);

}  // namespace kobrel
