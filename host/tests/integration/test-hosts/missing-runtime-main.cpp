// Test host that looks for the web view's process where none is installed.
#include "startup/run-app.h"

int main() {
    kobrel::StartOptions options;
    options.webProcessPath = "/nonexistent/webkit2gtk-4.1/WebKitWebProcess";
    kobrel::runApp(options);
}
