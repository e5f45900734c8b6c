#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kobrel::service {

// The JSON object of a request body, with field readers that refuse wrong types with a
// VALIDATION_ERROR.
class JsonBody {
  public:
    // An empty body counts as an empty object when `emptyAllowed`.
    static JsonBody parse(std::string_view body, bool emptyAllowed = false);

    // A text field; absent or null answers nothing, another type is refused.
    std::optional<std::string> optionalText(const char* key, const char* label) const;
    // A text field that must be present (an empty text counts as missing).
    std::string requiredText(const char* key, const char* label) const;

  private:
    explicit JsonBody(nlohmann::json object) : object_(std::move(object)) {}
    nlohmann::json object_;
};

}  // namespace kobrel::service
