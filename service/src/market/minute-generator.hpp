#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "market/daily-generator.hpp"

namespace kobrel::service {

// The 241 one-minute bars of a synthetic day, consistent with its daily bar: the 09:30 bar opens
// at the day's open, the 15:00 bar closes at its close, the highest high and lowest low are the
// day's, and the volumes add up to the day's volume. The path depends only on the seed, the code
// and the day.
std::vector<Bar> generateMinuteBars(std::uint64_t seed, std::string_view code, const CentsBar& day);

}  // namespace kobrel::service
