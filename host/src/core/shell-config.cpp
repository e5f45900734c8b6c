/*
 * Builds the fixed shell configuration: one main window, a content security policy derived from
 * the configured service's origin, the development address, the distribution folder and the icon
 * list.
 */
#include "shell-config.h"

#include "app-version.h"
#include "csp-builder.h"

namespace kobrel {
namespace {

WindowSettings mainWindowSettings() {
    WindowSettings window;
    window.label = "main";
    window.create = true;
    window.url = "index.html";
    window.title = "Kobrel";
    window.width = 1440;
    window.height = 860;
    // Minimums are set, while maximums, position and theme stay unset, so the window can grow
    // without limit and follows the system's light or dark setting.
    window.minWidth = 1024;
    window.minHeight = 650;
    window.backgroundColor = Rgba{7, 16, 24, 255};
    return window;  // every other field keeps the default declared in WindowSettings
}

}  // namespace

ShellConfig buildShellConfig() {
    ShellConfig config;
    config.productName = "Kobrel";
    config.version = std::string(kAppVersionText);
    config.identifier = "com.kobrel.training.client";
    config.windows.push_back(mainWindowSettings());
    // This is the only step that reads the service address, so an address unfit for the policy
    // makes the whole build throw here.
    config.security.csp = configuredPolicy(originOf(configuredServiceBase()));
    config.devUrl = "http://localhost:1420";
    config.frontendDist = "../dist";
    config.bundleIcons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                          "icons/icon.icns", "icons/icon.ico"};
    return config;
}

}  // namespace kobrel
