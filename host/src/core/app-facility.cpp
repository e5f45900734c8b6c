#include "app-facility.h"

namespace kobrel {

AppFacility::AppFacility(ProductInfo product, std::string identifier)
    : product_(std::move(product)), identifier_(std::move(identifier)) {}

bool AppFacility::handle(std::string_view command, const nlohmann::json& /*args*/,
                         const CommandContext& /*context*/, Reply reply) {
    if (command == "version") {
        reply.ok(product_.version.text());
    } else if (command == "name") {
        reply.ok(product_.name);
    } else if (command == "identifier") {
        reply.ok(identifier_);
    } else if (command == "toolkit_version") {
        reply.ok(std::string(kShellVersion));
    } else if (command == "bundle_type") {
        reply.ok(nullptr);  // run from the build, not from an installer's package
    } else if (command == "supports_multiple_windows") {
        reply.ok(true);
    } else if (command == "register_listener" || command == "remove_listener") {
        // Application-level events (a mobile back button) never occur on the desktop; there is
        // nothing to register, and saying so keeps the page's listener code simple.
        reply.ok(nullptr);
    } else {
        return false;
    }
    return true;
}

}  // namespace kobrel
