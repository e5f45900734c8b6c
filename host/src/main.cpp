// Process entry. The arguments are never read: the host is configured entirely by data built into
// the executable.
#include <cstdio>
#include <exception>

#include "lib/run-app.h"

int main() {
    try {
        kobrel::runApp();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fatal: %s\n", error.what());
    } catch (...) {
        std::fputs("fatal: unknown exception\n", stderr);
    }
    return 101;
}
