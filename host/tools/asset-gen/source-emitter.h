// Writes the generated front end as C++ source: constant arrays in slot order and the functions
// declared in core/embedded-front-end.h.
#pragma once

#include <string>
#include <string_view>

#include "front-end-table.h"

namespace kobrel::assetgen {

[[nodiscard]] std::string emitSource(const GeneratedFrontEnd& frontEnd, std::string_view origin);

}  // namespace kobrel::assetgen
