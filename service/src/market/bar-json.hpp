#pragma once

#include <string>
#include <vector>

#include "market/market-types.hpp"

namespace kobrel::service {

// `{"bars":[…]}` written directly: a full daily history is thousands of bars and this is the
// hot path of the market endpoints.
std::string barsReplyJson(const std::vector<Bar>& bars);

}  // namespace kobrel::service
