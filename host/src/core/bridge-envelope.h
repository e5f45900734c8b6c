// The message the page-side entry sends for each command, read the same way by every backend:
// a JSON text {"key": the invocation key, "command": the command key, "args": any JSON value}.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kobrel {

struct BridgeEnvelope {
    enum class Verdict {
        serve,   // a command to check and dispatch
        refuse,  // carries this launch's key but no command: answer `refusal`
        drop,    // not from the entry this launch injected: no answer at all
    };
    Verdict verdict = Verdict::drop;
    std::string command;
    nlohmann::json args;  // an empty object when the message has none
    std::string refusal;
};

/// Reads one message. Anything that is not a JSON object holding `invocationKey` under "key" is
/// dropped; the caller must not write either key anywhere.
[[nodiscard]] BridgeEnvelope readBridgeEnvelope(std::string_view message,
                                                std::string_view invocationKey);

}  // namespace kobrel
