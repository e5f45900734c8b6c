#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace kobrel::service {

// Milliseconds since the Unix epoch. A seam so that tests can move time past expiries.
using Clock = std::function<std::int64_t()>;

inline std::int64_t systemNowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace kobrel::service
