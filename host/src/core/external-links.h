// Which addresses the host may hand to the system browser when the page asks for a new window: web
// addresses only, never a file, a script or another program's scheme.
#pragma once

#include <string_view>

namespace kobrel {

[[nodiscard]] bool opensExternally(std::string_view uri);

}  // namespace kobrel
