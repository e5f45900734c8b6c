// One top-level window with its web view, made from the window's settings.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "core/app-context.h"
#include "core/shell-config.h"
#include "crash-reloads.h"
#include "event-loop.h"
#include "gobject-ptr.h"

namespace kobrel::shell {

class CommandTransport;

class MainWindow {
  public:
    /// Creates and shows the window and starts loading its page over the local scheme.
    /// `onClosed` runs once, when the window has been destroyed; `onFirstScreen` once, when the
    /// page says its first usable screen has painted. Throws when the view cannot be created.
    MainWindow(const WindowSettings& settings, const WindowIcon& icon, WebKitWebContext* context,
               CommandTransport& transport, EventLoop& loop, std::function<void()> onClosed,
               std::function<void(const std::string& screen)> onFirstScreen);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow();

    /// Asks the window to close, as its close button does; an alert the page waits on is closed
    /// first, as its own button does.
    void close();
    WebKitWebView* view() const { return view_; }

  private:
    void createView(const WindowSettings& settings, WebKitWebContext* context,
                    CommandTransport& transport,
                    std::function<void(const std::string& screen)> onFirstScreen);
    static gboolean onDeleteEvent(GtkWidget* widget, GdkEvent* event, gpointer data);
    static void onViewClose(WebKitWebView* view, gpointer data);
    static void onPageLetGo(GObject* view, GAsyncResult* result, gpointer data);
    static gboolean onCloseOverdue(gpointer data);
    static void onDestroy(GtkWidget* widget, gpointer data);
    static void onWebProcessTerminated(WebKitWebView* view,
                                       WebKitWebProcessTerminationReason reason, gpointer data);
    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data);

    EventLoop& loop_;
    std::function<void()> onClosed_;
    GtkWidget* window_ = nullptr;    // owned by GTK's list of top-level windows until destroyed
    WebKitWebView* view_ = nullptr;  // owned by the window
    bool committed_ = false;
    CrashReloads reloads_;
    bool closing_ = false;
    guint closeOverdue_ = 0;          // the timer that closes a page that never answers the close
    GObjectPtr<GCancellable> letGo_;  // the wait for a closing page's leaving handlers
};

}  // namespace kobrel::shell
