// Test host whose context builder fails: the start must end with 101 before any window exists.
#include <stdexcept>

#include "startup/run-app.h"

int main() {
    kobrel::StartOptions options;
    options.buildContext = [](kobrel::AssetTable) -> kobrel::AppContext {
        throw std::runtime_error("context builder failing on purpose");
    };
    kobrel::runApp(options);
}
