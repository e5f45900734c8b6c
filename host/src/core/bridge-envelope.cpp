#include "bridge-envelope.h"

#include <optional>

#include "invocation-key.h"

namespace kobrel {
namespace {

std::optional<unsigned> hexQuad(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        value <<= 4;
        if (c >= '0' && c <= '9') {
            value |= static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            value |= static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            value |= static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    return value;
}

bool isHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// JSON.stringify writes a lone UTF-16 surrogate of a page string (half of a split emoji) as a
// "\udXXX" escape, which the parser refuses. Such an escape becomes U+FFFD, as a lossy decoder
// reads a lone surrogate, so that the command is still served or refused rather than dropped as
// if it did not carry our key.
std::string withLoneSurrogatesReplaced(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') inString = !inString;
        if (!inString || c != '\\' || i + 1 >= text.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::optional<unsigned> unit =
            text[i + 1] == 'u' ? hexQuad(text, i + 2) : std::nullopt;
        if (!unit || !(isHighSurrogate(*unit) || isLowSurrogate(*unit))) {
            out.append(text.substr(i, 2));  // any other escape, kept whole
            i += 2;
            continue;
        }
        if (isHighSurrogate(*unit) && text.substr(i + 6, 2) == "\\u") {
            if (const std::optional<unsigned> next = hexQuad(text, i + 8);
                next && isLowSurrogate(*next)) {
                out.append(text.substr(i, 12));
                i += 12;
                continue;
            }
        }
        out.append("\\ufffd");
        i += 6;
    }
    return out;
}

nlohmann::json parseMessage(std::string_view message) {
    nlohmann::json parsed = nlohmann::json::parse(message, nullptr, false);
    if (!parsed.is_discarded()) return parsed;
    return nlohmann::json::parse(withLoneSurrogatesReplaced(message), nullptr, false);
}

}  // namespace

BridgeEnvelope readBridgeEnvelope(std::string_view message, std::string_view invocationKey) {
    BridgeEnvelope envelope;
    nlohmann::json parsed = parseMessage(message);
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
