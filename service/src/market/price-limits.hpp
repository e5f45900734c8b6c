#pragma once

#include <cstdint>
#include <string_view>

#include "core/civil-date.hpp"

namespace kobrel::service {

// The daily price-limit rules of the A-share market, computed exactly as the front end computes
// them so that a close the service puts at the limit is read as a limit close there too.

bool isSpecialTreatmentName(std::string_view name);

// 0.05, 0.1, 0.2 or 0.3.
double priceLimitRatio(std::string_view code, DayNumber day, std::string_view name);

// Limit prices in cents from a previous close in cents.
std::int64_t limitUpCents(std::int64_t previousCloseCents, double ratio);
std::int64_t limitDownCents(std::int64_t previousCloseCents, double ratio);

// A price counts as at the upper limit at or above the limit less max(0.01, 0.05 % of the limit).
std::int64_t limitToleranceCents(std::int64_t limitCents);

}  // namespace kobrel::service
