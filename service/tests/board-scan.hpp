#pragma once

#include <string>
#include <vector>

#include "market/market-types.hpp"

namespace kobrel::service::testing {

enum class BoardPattern { First, Consecutive, Failed };

struct BoardEvent {
    std::size_t index;
    BoardPattern pattern;
};

// The front end's scan for limit-up boards, in doubles as it computes them: sealed when the
// close is at or above the limit less max(0.01, 0.05 % of it), failed when only the high is.
std::vector<BoardEvent> scanBoards(const std::vector<Bar>& bars, const std::string& code);

}  // namespace kobrel::service::testing
