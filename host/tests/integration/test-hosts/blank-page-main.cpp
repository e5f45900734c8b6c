// Test host with an empty asset table: its page draws nothing of its own, so whatever the window
// shows is the host's own background.
#include "core/embedded-front-end.h"
#include "startup/run-app.h"

int main() {
    kobrel::StartOptions options;
    options.buildContext = [](kobrel::AssetTable) { return kobrel::buildAppContext({}); };
    kobrel::runApp(options);
}
