#pragma once

#include <stdexcept>
#include <string>

namespace kobrel::service {

// A refusal as the client sees it: the HTTP status, a machine-readable code and the message to
// show (Simplified Chinese). Thrown by handlers and turned into `{error, code}` at the boundary.
class ApiError : public std::runtime_error {
  public:
    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status_(status), code_(std::move(code)) {}

    int status() const { return status_; }
    const std::string& code() const { return code_; }

    static ApiError validation(const std::string& message) {
        return {400, "VALIDATION_ERROR", message};
    }
    static ApiError unauthorized() { return {401, "UNAUTHORIZED", "登录已失效，请重新登录"}; }
    static ApiError notFound(const std::string& message) { return {404, "NOT_FOUND", message}; }

  private:
    int status_;
    std::string code_;
};

}  // namespace kobrel::service
