// Process entry. The arguments are never read: the host is configured entirely by data built into
// the executable.
#include <exception>

#include "lib/run-app.h"

int main() {
    try {
        kobrel::runApp();
    } catch (...) {
        return 101;
    }
}
