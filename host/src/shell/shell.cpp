#include "shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

#include "accessibility-start.h"
#include "automation.h"
#include "command-transport.h"
#include "core/app-facility.h"
#include "core/asset-responder.h"
#include "core/command-bridge.h"
#include "core/invocation-key.h"
#include "credential-facility.h"
#include "event-loop.h"
#include "font-environment.h"
#include "gobject-ptr.h"
#include "main-window.h"
#include "missing-runtime-dialog.h"
#include "web-environment.h"

#ifndef KOBREL_WEB_PROCESS_PATH
#error "KOBREL_WEB_PROCESS_PATH must name the web view's process executable"
#endif

namespace kobrel::shell {

namespace {
constexpr guint kAccessibilityLatestMs = 3000;
gboolean onAccessibilityDue(gpointer data);

#ifdef GDK_WINDOWING_X11
int onDisplayLost(Display* display) {
    // GDK's own handler ends the process with 1, a code no caller knows; losing the display under
    // a running window is a failure like any other. Xlib must not be called again after this, so
    // the process ends here, as under GDK's handler.
    std::fprintf(stderr, "the program lost its connection to the display %s\n",
                 DisplayString(display));
    std::fflush(nullptr);
    std::_Exit(kExitFailure);
}
#endif

void endWithFailureWhenTheDisplayIsLost() {
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) XSetIOErrorHandler(onDisplayLost);
#endif
}
}  // namespace

// Members are declared in dependency order, so they are destroyed in reverse: windows before the
// transport they send to, the transport before the bridge and the context it refers to.
struct Shell::State {
    AppContext context;
    std::string webProcessPath;
    EventLoop& loop;
    AssetResponder responder;
    kobrel::CommandBridge bridge;
    GObjectPtr<WebKitWebContext> webContext;
    std::optional<CommandTransport> transport;
    std::vector<std::unique_ptr<MainWindow>> windows;
    std::size_t openWindows = 0;
    bool setupDone = false;
    RunEventHandler onEvent;
    guint accessibilityDue = 0;  // starts the held-back accessibility if no page reports first

    State(AppContext appContext, std::string processPath, EventLoop& eventLoop)
        : context(std::move(appContext)),
          webProcessPath(std::move(processPath)),
          loop(eventLoop),
          responder(context.assets, context.config.security.csp),
          bridge(context.capabilities) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (accessibilityDue != 0) g_source_remove(accessibilityDue);
    }

    void emit(RunEvent event) {
        if (onEvent) onEvent(event);
    }

    void setup();
    void setupFailed(const std::string& what) {
        std::fprintf(stderr, "Failed to setup app: %s\n", what.c_str());
        loop.quit(kExitFailure);
    }
    void windowClosed() {
        if (openWindows > 0 && --openWindows == 0) {
            emit(RunEvent::exitRequested);
            loop.quit(kExitNormal);
        }
    }
    void firstScreenPainted(const std::string& screen) {
        g_debug("first screen painted: %s", screen.c_str());
        startAccessibility();
    }
    void startAccessibility() {
        if (accessibilityDue != 0) g_source_remove(std::exchange(accessibilityDue, 0));
        startHeldAccessibility();
    }
    void closeAllWindows() {
        for (const auto& window : windows) window->close();
        if (openWindows == 0) loop.quit(kExitNormal);
    }
};

void Shell::State::setup() {
    // Runs once: when the loop is ready, or earlier when an automation driver asks for the view.
    if (std::exchange(setupDone, true)) return;
    emit(RunEvent::ready);
    for (const WindowSettings& settings : context.config.windows) {
        if (!settings.create) continue;
        if (!webRuntimeInstalled(webProcessPath)) {
            showMissingRuntimeDialog();
            setupFailed("could not find the WebKitGTK runtime (" + webProcessPath + ")");
            return;
        }
        try {
            ++openWindows;
            windows.push_back(std::make_unique<MainWindow>(
                settings, context.icon, webContext.get(), *transport, loop,
                [this] { windowClosed(); },
                [this](const std::string& screen) { firstScreenPainted(screen); }));
        } catch (const std::exception& error) {
            --openWindows;
            setupFailed(error.what());
            return;
        }
    }
    if (openWindows == 0) loop.quit(kExitNormal);
    // A page that never reports its first screen (it failed to render) must not leave screen
    // readers without the program.
    accessibilityDue = g_timeout_add(kAccessibilityLatestMs, onAccessibilityDue, this);
}

Shell::Shell(std::unique_ptr<EventLoop> loop, std::unique_ptr<State> state)
    : loop_(std::move(loop)), state_(std::move(state)) {}

Shell::~Shell() = default;

namespace {

gboolean onAccessibilityDue(gpointer data) {
    auto& state = *static_cast<Shell::State*>(data);
    state.accessibilityDue = 0;
    guardCallback(state.loop, [&] { state.startAccessibility(); });
    return G_SOURCE_REMOVE;
}

gboolean onReady(gpointer data) {
    auto& state = *static_cast<Shell::State*>(data);
    guardCallback(state.loop, [&] { state.setup(); });
    return G_SOURCE_REMOVE;
}

gboolean onTerminationSignal(gpointer data) {
    auto& state = *static_cast<Shell::State*>(data);
    // Closing the windows ends the loop the normal way, with exit code 0.
    guardCallback(state.loop, [&] { state.closeAllWindows(); });
    return G_SOURCE_CONTINUE;
}

}  // namespace

void Shell::run(const RunEventHandler& onEvent) {
    State& state = *state_;
    state.onEvent = onEvent;
    g_idle_add(onReady, &state);
    g_unix_signal_add(SIGTERM, onTerminationSignal, &state);
    g_unix_signal_add(SIGINT, onTerminationSignal, &state);
    loop_->run();
    try {
        state.emit(RunEvent::exit);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fault while closing the shell: %s\n", error.what());
        loop_->quit(kExitFailure);
    }
    state_.reset();
    std::fflush(nullptr);
    std::exit(loop_->exitCode());
}

ShellBuilder::ShellBuilder() : webProcessPath_(KOBREL_WEB_PROCESS_PATH) {}

ShellBuilder& ShellBuilder::addFacility(std::unique_ptr<Facility> facility) {
    std::erase_if(facilities_,
                  [&](const auto& added) { return added->name() == facility->name(); });
    facilities_.push_back(std::move(facility));
    return *this;
}

ShellBuilder& ShellBuilder::webProcessPath(std::string path) {
    webProcessPath_ = std::move(path);
    return *this;
}

std::unique_ptr<Shell> ShellBuilder::build(AppContext context) {
    // GTK must not see the process arguments: the program takes none.
    int argc = 0;
    char** argv = nullptr;
    bool initialized = false;
    const ProfileDirectories profile = profileDirectories(context.config.identifier);
    // Before GTK: the web view's processes inherit the environment when they are started.
    useFontStandIns(profile.cache);
    startGtkWithAccessibilityHeld([&] { initialized = gtk_init_check(&argc, &argv) != FALSE; });
    if (!initialized) {
        const char* display = g_getenv("DISPLAY");
        throw ShellBuildError(std::string("failed to initialize GTK: cannot open display") +
                              (display != nullptr && *display != '\0'
                                   ? std::string(" ") + display
                                   : std::string(" (DISPLAY is not set)")));
    }
    endWithFailureWhenTheDisplayIsLost();

    auto loop = std::make_unique<EventLoop>();
    auto state = std::make_unique<Shell::State>(std::move(context), webProcessPath_, *loop);
    Shell::State& built = *state;
    const ShellConfig& config = built.context.config;

    // The built-in facilities the front end can reach; the others of the shell's list
    // ("path", "event", "window", "webview", "resources", "image", "menu") answer "not found".
    built.bridge.addFacility(
        std::make_unique<AppFacility>(built.context.product, config.identifier));
    built.bridge.addFacility(std::make_unique<CredentialFacility>(config.identifier));
    for (auto& facility : facilities_) built.bridge.addFacility(std::move(facility));
    facilities_.clear();

    try {
        built.webContext = createWebContext(
            profile, [&built](std::string_view uri) { return built.responder.respond(uri); },
            built.loop);
        built.transport.emplace(
            newInvocationKey(),
            [&built](const CommandRequest& request, Reply reply) {
                built.bridge.dispatch(request, std::move(reply));
            },
            built.loop);
        allowAutomation(built.webContext.get(), built.context.product,
                        [&built]() -> WebKitWebView* {
                            built.setup();
                            return built.windows.empty() ? nullptr : built.windows.front()->view();
                        });
    } catch (const std::exception& error) {
        throw ShellBuildError(error.what());
    }
    return std::make_unique<Shell>(std::move(loop), std::move(state));
}

}  // namespace kobrel::shell
