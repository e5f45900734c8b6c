/*
 * Starts the program: the shell builder gets the file-system facility and any test override of the
 * web process path, the context is built on the start-up thread, the shell is built around it, and
 * its loop runs until the process ends.
 */
#include "run-app.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "core/embedded-front-end.h"
#include "core/fs-facility.h"

namespace kobrel {

void runApp() { runApp(StartOptions{}); }

void runApp(const StartOptions& options) {
    shell::ShellBuilder builder;
    builder.addFacility(std::make_unique<FsFacility>());
    if (options.webProcessPath) builder.webProcessPath(*options.webProcessPath);

    const ContextBuilder& build =
        options.buildContext ? options.buildContext : ContextBuilder(&buildAppContext);
    // A failing context builder ends the process inside this call, before any shell exists.
    AppContext context = buildOnStartupThread(embeddedAssetTable(), build);

    std::unique_ptr<shell::Shell> shell;
    try {
        shell = builder.build(std::move(context));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error while running marvane: %s\n", error.what());
        std::exit(101);
    }
    // The program has nothing to do on any run event.
    shell->run(options.onRunEvent ? options.onRunEvent : [](shell::RunEvent) {});
}

}  // namespace kobrel
