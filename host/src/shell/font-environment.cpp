#include "font-environment.h"

#include <glib.h>

#include <cstring>
#include <string_view>

#include "core/font-stand-ins.h"
#include "gobject-ptr.h"

namespace kobrel::shell {

void useFontStandIns(const std::string& cacheFolder) {
    GCharPtr path(g_build_filename(cacheFolder.c_str(), "fonts.conf", nullptr));
    const char* current = g_getenv("FONTCONFIG_FILE");
    // Already ours (a launch from within the program's own environment): including it again
    // would make the file include itself.
    if (current != nullptr && std::strcmp(current, path.get()) == 0) return;
    // A relative name is looked up in fontconfig's own folder, so "fonts.conf" is the system's.
    const std::string config =
        fontStandInConfig(current != nullptr && *current != '\0' ? current : "fonts.conf");

    g_mkdir_with_parents(cacheFolder.c_str(), 0700);
    gchar* read = nullptr;
    gsize readLength = 0;
    const bool found = g_file_get_contents(path.get(), &read, &readLength, nullptr) != FALSE;
    const GCharPtr stored(read);
    const bool same = found && std::string_view(stored.get(), readLength) == config;
    // Written whole or not at all (a rename), so a second window starting at the same moment
    // reads either the old file or the new one.
    if (!same && !g_file_set_contents(path.get(), config.data(), static_cast<gssize>(config.size()),
                                      nullptr))
        return;
    g_setenv("FONTCONFIG_FILE", path.get(), TRUE);
}

}  // namespace kobrel::shell
