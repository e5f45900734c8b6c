/*
 * Parses a request body into a JSON object and reads text fields from it, turning malformed JSON,
 * a non-object body or a mistyped field into a validation ApiError.
 */
#include "http/json-body.hpp"

#include "core/input-rules.hpp"
#include "http/api-error.hpp"

namespace kobrel::service {

JsonBody JsonBody::parse(std::string_view body, bool emptyAllowed) {
    if (emptyAllowed && trimBlanks(body).empty()) return JsonBody(nlohmann::json::object());
    // Parsing with no callback and exceptions off yields a discarded value on bad JSON, which the
    // next line checks.
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded()) throw ApiError::validation("请求内容不是有效的 JSON");
    if (!parsed.is_object()) throw ApiError::validation("请求内容必须是 JSON 对象");
    return JsonBody(std::move(parsed));
}

std::optional<std::string> JsonBody::optionalText(const char* key, const char* label) const {
    const auto found = object_.find(key);
    if (found == object_.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) throw ApiError::validation(std::string(label) + "必须是文本");
    return found->get<std::string>();
}

std::string JsonBody::requiredText(const char* key, const char* label) const {
    std::optional<std::string> value = optionalText(key, label);
    // Goes through optionalText, so a wrong type still fails with its own message; absent, null
    // and empty text all become the missing-field error.
    if (!value || value->empty()) throw ApiError::validation("请填写" + std::string(label));
    return *value;
}

}  // namespace kobrel::service
