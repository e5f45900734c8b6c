#pragma once

#include <string>
#include <vector>

namespace kobrel::service {

// Cross-origin access for the configured origins only: the host's local origin and the front
// end's development and preview servers. Other origins get no CORS headers, so browsers refuse
// them.
class CorsPolicy {
  public:
    static std::vector<std::string> defaultOrigins();

    explicit CorsPolicy(std::vector<std::string> origins) : origins_(std::move(origins)) {}

    bool allows(const std::string& origin) const;

    static constexpr const char* kAllowedMethods = "GET, POST, OPTIONS";
    static constexpr const char* kAllowedHeaders = "Content-Type, Authorization";
    static constexpr const char* kMaxAgeSeconds = "600";

  private:
    std::vector<std::string> origins_;
};

}  // namespace kobrel::service
