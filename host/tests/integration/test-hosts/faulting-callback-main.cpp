// Test host whose work handed to the main thread throws once the loop is running: the program must
// end with 101 and the fault's message, not go on as if nothing happened.
#include <stdexcept>
#include <thread>

#include "shell/main-thread.h"
#include "startup/run-app.h"

int main() {
    kobrel::StartOptions options;
    options.onRunEvent = [](kobrel::shell::RunEvent event) {
        if (event != kobrel::shell::RunEvent::ready) return;
        // Handed over from another thread, as a facility answering late does; it runs on the
        // main thread at the loop's next turn, after the window has been created.
        std::thread([] {
            kobrel::shell::runOnMainThread(
                [] { throw std::runtime_error("a late answer found its page gone"); });
        }).join();
    };
    kobrel::runApp(options);
}
