// Process entry. The arguments are never read: the host is configured entirely by data built into
// the executable.
#include <sys/stat.h>

#include <cstdio>
#include <exception>

#include "shell/automation.h"
#include "startup/run-app.h"

int main() {
    // Everything the program and the web view's processes create (the profile, with the session
    // token and the records, and the caches) is the user's alone, whatever umask the program was
    // started with. Set before any thread, so that every process and thread inherits it.
    ::umask(077);
    kobrel::shell::forgetInspectorServerRequests();
    try {
        kobrel::runApp();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fatal: %s\n", error.what());
    } catch (...) {
        std::fputs("fatal: unknown exception\n", stderr);
    }
    return 101;
}
