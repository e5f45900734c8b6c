// The command bridge's checks and dispatch: every page command is checked against the
// CapabilitySet, then handed to the registered facility of its name; refusals carry fixed
// texts. The shell does the transport (invocation key, deciding the origin from the view's URI)
// and calls dispatch() for each command.
#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "capability-set.h"
#include "facility.h"

namespace kobrel {

struct CommandRequest {
    std::string_view command;  // e.g. "plugin:app|version" or "remembered_password_read"
    const nlohmann::json& args;
    std::string_view windowLabel;
    std::string_view webviewLabel;
    PageOrigin origin;
};

/// The fixed refusal texts.
[[nodiscard]] std::string notAllowedText(std::string_view key);
[[nodiscard]] std::string facilityNotFoundText(std::string_view facility);
[[nodiscard]] std::string commandNotFoundText(std::string_view command);

class CommandBridge {
  public:
    explicit CommandBridge(CapabilitySet capabilities);

    /// Adds a facility; one already registered under the same name is removed first.
    void addFacility(std::unique_ptr<Facility> facility);
    [[nodiscard]] bool hasFacility(std::string_view name) const;
    /// Facility names in registration order.
    [[nodiscard]] std::vector<std::string> facilityNames() const;

    /// Checks and dispatches one command; answers through `reply` exactly once (refusals at
    /// once, facility answers whenever the facility gives them). Thread-safe.
    void dispatch(const CommandRequest& request, Reply reply) const;

    [[nodiscard]] const CapabilitySet& capabilities() const { return capabilities_; }

  private:
    Facility* findFacility(std::string_view name) const;

    CapabilitySet capabilities_;
    mutable std::mutex capabilitiesLock_;  // orders the access queries of concurrent commands
    std::vector<std::unique_ptr<Facility>> facilities_;
};

}  // namespace kobrel
