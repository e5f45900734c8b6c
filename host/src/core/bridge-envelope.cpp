#include "bridge-envelope.h"

#include "invocation-key.h"

namespace kobrel {

BridgeEnvelope readBridgeEnvelope(std::string_view message, std::string_view invocationKey) {
    BridgeEnvelope envelope;
    nlohmann::json parsed = nlohmann::json::parse(message, nullptr, false);
    if (!parsed.is_object()) return envelope;
    const auto key = parsed.find("key");
    if (key == parsed.end() || !key->is_string() ||
        !sameInvocationKey(invocationKey, key->get_ref<const std::string&>())) {
        return envelope;
    }
    const auto command = parsed.find("command");
    if (command == parsed.end() || !command->is_string()) {
        envelope.verdict = BridgeEnvelope::Verdict::refuse;
        envelope.refusal = "a command message needs a command key";
        return envelope;
    }
    envelope.verdict = BridgeEnvelope::Verdict::serve;
    envelope.command = std::move(command->get_ref<std::string&>());
    const auto args = parsed.find("args");
    envelope.args = args != parsed.end() ? std::move(*args) : nlohmann::json::object();
    return envelope;
}

}  // namespace kobrel
