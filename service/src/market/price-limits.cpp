#include "market/price-limits.hpp"

#include <algorithm>
#include <cmath>

#include "core/input-rules.hpp"

namespace kobrel::service {

namespace {

const DayNumber kChiNextReformDay = dayFromCivil({2020, 8, 24});

// The exchange rounds the exact decimal product half up. In whole cents and a whole percentage
// that is integer arithmetic; a double product lands just below a half cent often enough (5.35
// less 10 % is 4.8149999…) to put a limit a cent too low.
std::int64_t limitCents(std::int64_t previousCloseCents, double ratio, int direction) {
    const std::int64_t percent = std::llround(ratio * 100.0);
    return (previousCloseCents * (100 + direction * percent) + 50) / 100;
}

}  // namespace

bool isSpecialTreatmentName(std::string_view name) {
    const std::string upper = [&] {
        std::string text = trimBlanks(name);
        for (char& c : text) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return text;
    }();
    return upper.starts_with("ST") || upper.starts_with("*ST") || upper.starts_with("S*ST");
}

double priceLimitRatio(std::string_view code, DayNumber day, std::string_view name) {
    if (isSpecialTreatmentName(name)) return 0.05;
    if (code.starts_with('4') || code.starts_with('8') || code.starts_with('9')) return 0.3;
    if (code.starts_with("68") || (code.starts_with("30") && day >= kChiNextReformDay)) return 0.2;
    return 0.1;
}

std::int64_t limitUpCents(std::int64_t previousCloseCents, double ratio) {
    return limitCents(previousCloseCents, ratio, 1);
}

std::int64_t limitDownCents(std::int64_t previousCloseCents, double ratio) {
    return limitCents(previousCloseCents, ratio, -1);
}

std::int64_t limitToleranceCents(std::int64_t limitCents) {
    // max(0.01, limit × 0.0005) in yuan, rounded up to whole cents: a close at or above
    // limit − tolerance counts as sealed.
    const double tolerance = std::max(0.01, static_cast<double>(limitCents) / 100.0 * 0.0005);
    return static_cast<std::int64_t>(std::ceil(tolerance * 100.0 - 1e-9));
}

}  // namespace kobrel::service
