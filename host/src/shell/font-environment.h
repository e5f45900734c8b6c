// Points the program's fontconfig, and through the inherited environment the web view's
// processes', at a configuration that adds the stand-ins for the page's Chinese families.
#pragma once

#include <string>

namespace kobrel::shell {

/// Writes the configuration into `cacheFolder` and sets FONTCONFIG_FILE to it. Must run before
/// GTK starts and before any other thread does. Where the file cannot be written the environment
/// is left as it was: text is then drawn as before, only later.
void useFontStandIns(const std::string& cacheFolder);

}  // namespace kobrel::shell
