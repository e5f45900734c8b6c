// Glob patterns over window and web-view labels ('*', '?', '[...]'), compiled once when the
// grants are built so a malformed pattern fails the start instead of a later command.
#pragma once

#include <string>
#include <string_view>

namespace kobrel {

class GlobPattern {
  public:
    /// Throws std::invalid_argument for a malformed pattern (an unclosed '[').
    explicit GlobPattern(std::string pattern);

    [[nodiscard]] bool matches(std::string_view text) const;
    [[nodiscard]] const std::string& text() const { return pattern_; }

  private:
    std::string pattern_;
};

}  // namespace kobrel
