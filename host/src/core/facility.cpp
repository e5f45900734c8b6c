#include "facility.h"

#include <exception>

namespace kobrel {

bool Facility::invoke(std::string_view command, const nlohmann::json& args,
                      const CommandContext& context, Reply reply) noexcept {
    // The facility gets a copy: the first answer wins, so a failure after its own answer is
    // ignored, and one thrown before any answer still reaches the page.
    try {
        return handle(command, args, context, reply);
    } catch (const std::exception& error) {
        try {
            reply.fail(error.what());
        } catch (...) {
            // Out of memory for the answer itself: the call is settled as unanswered.
        }
    } catch (...) {
        try {
            reply.fail("command " + std::string(command) + " failed");
        } catch (...) {
        }
    }
    return true;
}

}  // namespace kobrel
