/*
 * Checks each page command against the capability set and hands it to a registered facility,
 * answering every refusal itself. dispatch() first collects the matching grants under
 * capabilitiesLock_. It then splits a "plugin:" key into facility and command, or looks a bare key
 * up in the host-command table. Finally it builds the call's scope from the first grant's command
 * scope plus the facility's global scope and passes everything to Facility::invoke. facilities_
 * keeps registration order.
 */
#include "command-bridge.h"

#include <algorithm>

namespace kobrel {
namespace {

constexpr std::string_view kFacilityPrefix = "plugin:";

}  // namespace

std::string notAllowedText(std::string_view key) {
    return "Command " + std::string(key) + " not allowed by ACL";
}

std::string facilityNotFoundText(std::string_view facility) {
    return "plugin " + std::string(facility) + " not found";
}

std::string commandNotFoundText(std::string_view command) {
    return "Command " + std::string(command) + " not found";
}

CommandBridge::CommandBridge(CapabilitySet capabilities) : capabilities_(std::move(capabilities)) {}

void CommandBridge::addFacility(std::unique_ptr<Facility> facility) {
    const std::string_view name = facility->name();
    // Removing by name before appending keeps names unique, so findFacility's first match is the
    // only one; a replacement moves to the end of the registration order.
    std::erase_if(facilities_, [name](const auto& existing) { return existing->name() == name; });
    facilities_.push_back(std::move(facility));
}

bool CommandBridge::hasFacility(std::string_view name) const {
    return findFacility(name) != nullptr;
}

std::vector<std::string> CommandBridge::facilityNames() const {
    std::vector<std::string> names;
    for (const auto& facility : facilities_) names.emplace_back(facility->name());
    return names;
}

Facility* CommandBridge::findFacility(std::string_view name) const {
    const auto it = std::find_if(facilities_.begin(), facilities_.end(),
                                 [name](const auto& facility) { return facility->name() == name; });
    return it == facilities_.end() ? nullptr : it->get();
}

void CommandBridge::dispatch(const CommandRequest& request, Reply reply) const {
    const std::string_view key = request.command;
    const bool facilityCommand = key.starts_with(kFacilityPrefix);

    std::vector<const GrantedCommand*> grants;
    {
        std::lock_guard guard(capabilitiesLock_);
        // Only the grant query runs under the lock; a nonempty result is what admits the command
        // in both branches below.
        grants = capabilities_.matchingGrants(key, request.windowLabel, request.webviewLabel,
                                              request.origin);
    }

    std::string facilityName;
    std::string command;
    if (facilityCommand) {
        // A plugin key without a grant is refused before its text is even split.
        if (grants.empty()) return reply.fail(notAllowedText(key));
        const std::string_view rest = key.substr(kFacilityPrefix.size());
        const std::size_t bar = rest.find('|');
        facilityName = std::string(rest.substr(0, bar));
        // For "plugin:app|version", rest is "app|version", bar is 3, so the facility is "app" and
        // the command "version"; with no bar the whole rest names the facility and the command is
        // empty.
        command = bar == std::string_view::npos ? std::string() : std::string(rest.substr(bar + 1));
    } else {
        // The host's own commands. An unknown one from our own page is simply not there; from
        // any other page it would need a grant, which nothing gives.
        const auto host = capabilities_.hostCommands.find(std::string(key));
        if (host == capabilities_.hostCommands.end()) {
            // Checked before the grants, so a local page asking for an unknown host command learns
            // it does not exist, while any other page gets the same ACL refusal as for a known
            // one.
            return reply.fail(request.origin.local ? commandNotFoundText(key)
                                                   : notAllowedText(key));
        }
        if (grants.empty()) return reply.fail(notAllowedText(key));
        facilityName = host->second.facility;
        command = std::string(key);
    }

    Facility* facility = findFacility(facilityName);
    if (facility == nullptr) return reply.fail(facilityNotFoundText(facilityName));

    FacilityScope scope;
    // Only the first matching grant is used; if its scope reference names no command scope, the
    // scope stays empty, and empty lists admit nothing.
    const GrantedCommand& grant = *grants.front();
    if (grant.scopeReference) {
        if (auto it = capabilities_.commandScopes.find(*grant.scopeReference);
            it != capabilities_.commandScopes.end()) {
            scope = it->second;
        }
    }
    if (auto it = capabilities_.globalScopes.find(facilityName);
        it != capabilities_.globalScopes.end()) {
        // Global entries go after the command scope's own, the order CommandContext documents.
        scope.allow.insert(scope.allow.end(), it->second.allow.begin(), it->second.allow.end());
        scope.deny.insert(scope.deny.end(), it->second.deny.begin(), it->second.deny.end());
    }

    const CommandContext context{request.windowLabel, request.webviewLabel, request.origin,
                                 std::move(scope)};
    // invoke returns false only when the facility does not know the command, and then has not
    // answered, so this is the single answer.
    if (!facility->invoke(command, request.args, context, reply)) {
        reply.fail(commandNotFoundText(command));
    }
}

}  // namespace kobrel
