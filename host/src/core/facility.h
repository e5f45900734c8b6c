// A facility: a named unit of page commands ("app", "fs", the credential store, ...). The
// command bridge hands it each granted command of its name; it answers through a Reply, at
// once or later (for instance from an asynchronous D-Bus callback).
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "capability-set.h"
#include "reply.h"

namespace kobrel {

/// Who sent the command.
struct CommandContext {
    std::string_view windowLabel;
    std::string_view webviewLabel;
    const PageOrigin& origin;
    /// The scopes that apply to this call: the grant's command scope (if any) followed by the
    /// facility's global scope. Empty lists admit nothing.
    FacilityScope scope;
};

class Facility {
  public:
    virtual ~Facility() = default;

    /// The name in command keys ("plugin:<name>|command") or a host command's facility name.
    [[nodiscard]] virtual std::string_view name() const = 0;

    /// Starts `command`. Returns false, without touching `reply`, when the facility does not
    /// know the command (the bridge then answers "Command <command> not found"). Otherwise
    /// answers through `reply`, now or later. Never throws: whatever the facility's handling
    /// throws becomes the failure answer of this call, and the facility serves later calls.
    bool invoke(std::string_view command, const nlohmann::json& args, const CommandContext& context,
                Reply reply) noexcept;

  protected:
    /// The facility's own handling, with the contract of `invoke`; it may throw.
    virtual bool handle(std::string_view command, const nlohmann::json& args,
                        const CommandContext& context, Reply reply) = 0;
};

}  // namespace kobrel
