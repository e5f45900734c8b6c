#include "main-window.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "automation.h"
#include "command-transport.h"
#include "core/local-origin.h"
#include "first-screen-notice.h"
#include "gobject-ptr.h"
#include "missing-runtime-dialog.h"
#include "navigation-policy.h"
#include "page-alerts.h"

namespace kobrel::shell {

namespace {

// How long a closing page may take to let go (run its unload handlers, where it keeps what it has
// not saved yet) before the window goes anyway.
constexpr guint kCloseGraceMs = 2000;
// Where the host's question whether a closing page has let go runs: a world of its own, so the
// page's scripts neither see nor change it.
constexpr const char* kLetGoWorld = "kobrel-close";

int logicalPixels(double value) { return static_cast<int>(std::lround(value)); }

GdkRGBA toGdk(const Rgba& colour) {
    return GdkRGBA{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0,
                   colour.alpha / 255.0};
}

std::string cssColour(const Rgba& colour) {
    char text[48];
    std::snprintf(text, sizeof text, "rgba(%u,%u,%u,%.4f)", colour.red, colour.green, colour.blue,
                  colour.alpha / 255.0);
    return text;
}

void paintWindowBackground(GtkWidget* window, const Rgba& colour) {
    // GTK paints the window from this rule on every frame it draws.
    const std::string css = "window { background-color: " + cssColour(colour) + "; }";
    auto provider = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
    gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window),
                                   GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Before GTK's first frame, and wherever a resize uncovers the window before GTK has drawn
    // there, the window system paints the window's own background: give it the same colour, or
    // it shows black (or whatever was beneath) for the first frames. No replacement of this call
    // exists in GTK 3; without an X server (Wayland) it does nothing, and the compositor never
    // shows a surface before its first frame.
    gtk_widget_realize(window);
    const GdkRGBA background = toGdk(colour);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_set_background_rgba(gtk_widget_get_window(window), &background);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

void setIcon(GtkWindow* window, const WindowIcon& icon) {
    GBytes* bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, WindowIcon::kWidth,
                                  WindowIcon::kHeight, WindowIcon::kWidth * 4));
    g_bytes_unref(bytes);
    gtk_window_set_icon(window, pixbuf.get());
}

void applyWindowSettings(GtkWindow* window, const WindowSettings& settings) {
    gtk_window_set_title(window, settings.title.c_str());
    gtk_window_set_default_size(window, logicalPixels(settings.width),
                                logicalPixels(settings.height));
    GdkGeometry geometry{};
    int hints = 0;
    if (settings.minWidth || settings.minHeight) {
        geometry.min_width = logicalPixels(settings.minWidth.value_or(0));
        geometry.min_height = logicalPixels(settings.minHeight.value_or(0));
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (settings.maxWidth || settings.maxHeight) {
        geometry.max_width = logicalPixels(settings.maxWidth.value_or(G_MAXSHORT));
        geometry.max_height = logicalPixels(settings.maxHeight.value_or(G_MAXSHORT));
        hints |= GDK_HINT_MAX_SIZE;
    }
    if (hints != 0) {
        gtk_window_set_geometry_hints(window, nullptr, &geometry,
                                      static_cast<GdkWindowHints>(hints));
    }
    gtk_window_set_resizable(window, settings.resizable);
    gtk_window_set_decorated(window, settings.decorations);
    gtk_window_set_deletable(window, settings.closable);
    gtk_window_set_keep_above(window, settings.alwaysOnTop);
    gtk_window_set_keep_below(window, settings.alwaysOnBottom);
    gtk_window_set_skip_taskbar_hint(window, settings.skipTaskbar);
    gtk_window_set_accept_focus(window, settings.focusable);
    if (settings.x && settings.y) {
        gtk_window_move(window, logicalPixels(*settings.x), logicalPixels(*settings.y));
    } else if (settings.center) {
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    }
    if (settings.maximized) gtk_window_maximize(window);
    if (settings.fullscreen) gtk_window_fullscreen(window);
}

WebKitSettings* viewSettings(const WindowSettings& settings) {
    WebKitSettings* view = webkit_settings_new();
    webkit_settings_set_enable_javascript(view, !settings.javascriptDisabled);
    webkit_settings_set_enable_developer_extras(view, settings.devtools);
    webkit_settings_set_javascript_can_open_windows_automatically(view, FALSE);
    // Media on the shell's own pages may play without a gesture.
    webkit_settings_set_media_playback_requires_user_gesture(view, FALSE);
    if (settings.userAgent) webkit_settings_set_user_agent(view, settings.userAgent->c_str());
    return view;
}

}  // namespace

MainWindow::MainWindow(const WindowSettings& settings, const WindowIcon& icon,
                       WebKitWebContext* context, CommandTransport& transport, EventLoop& loop,
                       std::function<void()> onClosed,
                       std::function<void(const std::string& screen)> onFirstScreen)
    : loop_(loop), onClosed_(std::move(onClosed)) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    applyWindowSettings(window, settings);
    setIcon(window, icon);
    if (settings.backgroundColor) paintWindowBackground(window_, *settings.backgroundColor);
    // Shown first: asking the view for its first page starts the web and network processes and
    // sets up rendering, which holds the main thread for 150 to 250 ms, and the window need not
    // wait for that. (Asking for the page before the window is realised starts those processes
    // some 70 ms sooner, but the page's first screen comes no sooner and the window ~200 ms later.)
    // The window system paints the window's background meanwhile.
    if (settings.visible) gtk_widget_show(window_);
    if (settings.visible && settings.focus) gtk_window_present(window);
    try {
        createView(settings, context, transport, std::move(onFirstScreen));
    } catch (...) {
        gtk_widget_destroy(std::exchange(window_, nullptr));
        throw;
    }
    g_signal_connect(window_, "delete-event", G_CALLBACK(onDeleteEvent), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
    webkit_web_view_load_uri(view_, localPageUri(settings.url).c_str());
    // Only now does the view get its own rendering surfaces, so setting them up does not delay the
    // start of the processes either. The window, shown without a child, gave the keyboard to none.
    if (settings.visible) gtk_widget_show(GTK_WIDGET(view_));
    gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void MainWindow::createView(const WindowSettings& settings, WebKitWebContext* context,
                            CommandTransport& transport,
                            std::function<void(const std::string& screen)> onFirstScreen) {
    auto contentManager =
        GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    auto webSettings = GObjectPtr<WebKitSettings>::adopt(viewSettings(settings));
    GtkWidget* view = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                     contentManager.get(), "settings", webSettings.get(),
                     "is-controlled-by-automation", automationLinked() ? TRUE : FALSE, nullptr));
    if (view == nullptr) throw std::runtime_error("the web view could not be created");
    view_ = WEBKIT_WEB_VIEW(view);
    if (settings.backgroundColor) {
        const GdkRGBA colour = toGdk(*settings.backgroundColor);
        webkit_web_view_set_background_color(view_, &colour);
    }
    gtk_container_add(GTK_CONTAINER(window_), view);

    transport.attach(contentManager.get(), view_, settings.label);
    listenForFirstScreen(contentManager.get(), view_, loop_, std::move(onFirstScreen));
    applyNavigationPolicy(view_, loop_);
    attachPageAlerts(view_, GTK_WINDOW(window_), settings.title);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(view_, "close", G_CALLBACK(onViewClose), this);
}

MainWindow::~MainWindow() {
    if (closeOverdue_ != 0) g_source_remove(std::exchange(closeOverdue_, 0));
    if (letGo_) g_cancellable_cancel(letGo_.get());
    if (window_ == nullptr) return;
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(std::exchange(window_, nullptr));
}

void MainWindow::close() {
    if (window_ == nullptr) return;
    // While an alert is up GTK drops every close request of the window it covers, and the page,
    // blocked in the alert, could not run its unload handlers anyway.
    closePageAlerts(GTK_WINDOW(window_));
    gtk_window_close(GTK_WINDOW(window_));
}

gboolean MainWindow::onDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
    auto& self = *static_cast<MainWindow*>(data);
    // Destroying the view straight away would end the page without its unload handlers, and with
    // them whatever the page had not yet written (its saves are coalesced). So the page is asked
    // to close, as a browser tab is; the window goes when it has, or when it takes too long. A
    // second request while the page is closing closes at once.
    if (self.closing_ || self.view_ == nullptr || !self.committed_) return FALSE;
    self.closing_ = true;
    self.closeOverdue_ = g_timeout_add(kCloseGraceMs, onCloseOverdue, data);
    webkit_web_view_try_close(self.view_);
    return TRUE;
}

void MainWindow::onViewClose(WebKitWebView* view, gpointer data) {
    auto& self = *static_cast<MainWindow*>(data);
    guardCallback(self.loop_, [&] {
        if (self.letGo_) return;  // already waiting for the page
        if (!self.closing_) {
            // The page closed itself.
            if (self.window_ != nullptr) gtk_widget_destroy(self.window_);
            return;
        }
        // WebKit reports a page asked to close as closed after some 50 ms, whether or not its
        // leaving handlers have returned, and the page ends with the window. A script queued
        // behind those handlers answers only once they have; the grace timer still bounds the
        // wait.
        self.letGo_ = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
        webkit_web_view_evaluate_javascript(view, "0", -1, kLetGoWorld, nullptr, self.letGo_.get(),
                                            onPageLetGo, g_object_ref(self.letGo_.get()));
    });
}

void MainWindow::onPageLetGo(GObject* view, GAsyncResult* result, gpointer data) {
    auto letGo = GObjectPtr<GCancellable>::adopt(static_cast<GCancellable*>(data));
    GError* raw = nullptr;
    GObjectPtr<JSCValue>::adopt(
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &raw));
    const GErrorPtr error(raw);
    // Cancelled when the window has gone meanwhile, and with it whatever waited here.
    if (g_cancellable_is_cancelled(letGo.get())) return;
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (gtk_widget_is_toplevel(window)) gtk_widget_destroy(window);
}

gboolean MainWindow::onCloseOverdue(gpointer data) {
    auto& self = *static_cast<MainWindow*>(data);
    self.closeOverdue_ = 0;
    guardCallback(self.loop_, [&] {
        if (self.window_ != nullptr) gtk_widget_destroy(self.window_);
    });
    return G_SOURCE_REMOVE;
}

void MainWindow::onDestroy(GtkWidget*, gpointer data) {
    auto& self = *static_cast<MainWindow*>(data);
    guardCallback(self.loop_, [&] {
        if (self.closeOverdue_ != 0) g_source_remove(std::exchange(self.closeOverdue_, 0));
        if (self.letGo_) g_cancellable_cancel(self.letGo_.get());
        self.window_ = nullptr;
        self.view_ = nullptr;
        if (self.onClosed_) std::exchange(self.onClosed_, nullptr)();
    });
}

void MainWindow::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto& self = *static_cast<MainWindow*>(data);
    if (event == WEBKIT_LOAD_COMMITTED) self.committed_ = true;
}

void MainWindow::onWebProcessTerminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer data) {
    auto& self = *static_cast<MainWindow*>(data);
    guardCallback(self.loop_, [&] {
        if (!self.committed_ && reason == WEBKIT_WEB_PROCESS_CRASHED) {
            // The page never got a process to render in: the runtime cannot start on this machine.
            showMissingRuntimeDialog();
            std::fputs("Failed to setup app: the web view's process could not start\n", stderr);
            self.loop_.quit(kExitFailure);
            return;
        }
        std::fputs("the web view's process ended unexpectedly\n", stderr);
        if (!self.reloads_.reloadAfterEnd(CrashReloads::Clock::now())) {
            // Left as it is, the window would stay blank for good, and closing it would end the
            // program as if nothing had gone wrong.
            std::fprintf(stderr, "the web view's process kept ending: gave up after %d reloads\n",
                         CrashReloads::kInARow);
            self.loop_.quit(kExitFailure);
            return;
        }
        webkit_web_view_reload(view);
    });
}

}  // namespace kobrel::shell
