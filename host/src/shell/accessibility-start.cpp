#include "accessibility-start.h"

#include <atk-bridge.h>
#include <glib.h>

#include <optional>
#include <string>
#include <utility>

namespace kobrel::shell {

namespace {

// The switch GTK's bridge reads each time it is asked to start.
constexpr const char* kBridgeSwitch = "NO_AT_BRIDGE";

bool userTurnedBridgeOff() {
    const char* value = g_getenv(kBridgeSwitch);
    return value != nullptr && g_ascii_strtoll(value, nullptr, 10) == 1;
}

// Only the main thread touches these.
bool held = false;
bool started = false;

}  // namespace

bool startGtkWithAccessibilityHeld(const std::function<void()>& startGtk) {
    held = !userTurnedBridgeOff();
    if (!held) {
        startGtk();
        return false;
    }
    // Set only while GTK starts, and put back before the web view's processes exist, so they
    // inherit the environment as the user left it.
    const char* before = g_getenv(kBridgeSwitch);
    struct Restore {
        std::optional<std::string> value;
        explicit Restore(std::optional<std::string> previous) : value(std::move(previous)) {}
        Restore(const Restore&) = delete;
        Restore& operator=(const Restore&) = delete;
        ~Restore() {
            if (value) {
                g_setenv(kBridgeSwitch, value->c_str(), TRUE);
            } else {
                g_unsetenv(kBridgeSwitch);
            }
        }
    } restore(before != nullptr ? std::optional<std::string>(before) : std::nullopt);
    g_setenv(kBridgeSwitch, "1", TRUE);
    startGtk();
    return true;
}

void startHeldAccessibility() {
    if (!held || started) return;
    started = true;
    atk_bridge_adaptor_init(nullptr, nullptr);
}

}  // namespace kobrel::shell
