// The host's whole configuration: constant data built into the executable, never read from a
// file, the environment or the command line. The platform layer applies it when it builds the
// shell and when it creates the window.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kobrel {

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

enum class WindowTheme { light, dark };

/// One window. Member names are the configuration keys; sizes are logical pixels.
struct WindowSettings {
    std::string label;
    bool create = true;
    std::string url;
    std::string title;
    double width = 800;
    double height = 600;
    std::optional<double> minWidth;
    std::optional<double> minHeight;
    std::optional<double> maxWidth;
    std::optional<double> maxHeight;
    std::optional<double> x;
    std::optional<double> y;
    bool center = false;
    std::optional<Rgba> backgroundColor;
    std::optional<WindowTheme> theme;  // none: follow the system's light or dark setting
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool decorations = true;
    bool shadow = true;
    bool visible = true;
    bool focus = true;
    bool focusable = true;
    bool fullscreen = false;
    bool maximized = false;
    bool transparent = false;
    bool alwaysOnTop = false;
    bool alwaysOnBottom = false;
    bool visibleOnAllWorkspaces = false;
    bool skipTaskbar = false;
    bool contentProtected = false;
    bool dragDropEnabled = true;
    bool useHttpsScheme = false;
    bool zoomHotkeysEnabled = false;
    bool browserExtensionsEnabled = false;
    bool incognito = false;
    bool javascriptDisabled = false;
    bool generalAutofillEnabled = true;
    std::optional<std::string> additionalBrowserArgs;
    std::optional<std::string> userAgent;
    std::optional<std::string> proxyUrl;
    std::optional<std::string> dataDirectory;
    bool devtools = false;
};

/// How the page's commands reach the bridge: straight, with no isolating frame in between.
enum class CommandPattern { direct };

struct SecurityPolicy {
    /// The one policy text for every served page (see csp-builder.h for how it is extended).
    std::string csp;
    std::optional<std::string> devCsp;
    bool freezePrototype = false;
    CommandPattern pattern = CommandPattern::direct;
    bool withGlobalApi = false;
    bool assetProtocolEnabled = false;
    std::vector<std::string> assetProtocolScope;
    std::map<std::string, std::string> headers;
};

struct ShellConfig {
    std::string productName;
    std::string version;
    /// Reverse-domain identifier; also names the folder of the web view's persistent data.
    std::string identifier;
    std::vector<WindowSettings> windows;
    SecurityPolicy security;
    std::map<std::string, nlohmann::json> facilitySettings;
    std::string devUrl;
    std::string frontendDist;
    std::vector<std::string> bundleIcons;
};

/// The configuration built into this executable. Throws std::invalid_argument when the configured
/// service address is not fit for the content security policy (the build refuses such addresses).
[[nodiscard]] ShellConfig buildShellConfig();

}  // namespace kobrel
