// When a page whose process ended is loaded again: a few times in a row, and in a new row once a
// reloaded page has kept its process for a while. A page that cannot keep one is given up.
#pragma once

#include <chrono>
#include <optional>

namespace kobrel::shell {

class CrashReloads {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kInARow = 3;
    /// A page that has kept its process this long since its last reload has recovered.
    static constexpr Clock::duration kRecovered = std::chrono::minutes(1);

    /// Whether the page whose process ended at `now` is reloaded; a reload answered yes counts.
    bool reloadAfterEnd(Clock::time_point now);

  private:
    int inARow_ = 0;
    std::optional<Clock::time_point> lastReload_;
};

}  // namespace kobrel::shell
