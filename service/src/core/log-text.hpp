#pragma once

#include <string>
#include <string_view>

namespace kobrel::service {

// Text from a request made safe for one log line: printable ASCII other than the backslash stays,
// every other byte (line breaks, terminal escapes, spaces, bytes of UTF-8) becomes \xNN and the
// backslash becomes \\, so a request can neither start a line of its own nor pass for two fields.
std::string escapedForLog(std::string_view text);

}  // namespace kobrel::service
