/*
 * Lists the default allowed origins and checks a request origin against the configured list.
 */
#include "http/cors-policy.hpp"

#include <algorithm>

namespace kobrel::service {

std::vector<std::string> CorsPolicy::defaultOrigins() {
    return {"kobrel://localhost", "http://127.0.0.1:4173", "http://localhost:4173",
            "http://127.0.0.1:5173", "http://localhost:5173"};
}

bool CorsPolicy::allows(const std::string& origin) const {
    // Exact string match; an empty origin is refused even if listed.
    return !origin.empty() && std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

}  // namespace kobrel::service
