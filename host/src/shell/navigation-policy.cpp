/*
 * Installs two view signal handlers. The decide-policy handler reads the requested address from
 * navigation and new-window decisions. Every new-window request is ignored, and the desktop's
 * default handler opens it asynchronously when opensExternally accepts the address. A navigation
 * off the local origin is ignored, with a note on stderr. Other decision types, and local
 * navigations, are left to the view's default handling. The drag-drop handler refuses drops that
 * offer a URI list.
 */
#include "navigation-policy.h"

#include <gio/gio.h>

#include <cstdio>
#include <string>

#include "core/external-links.h"
#include "core/local-origin.h"
#include "gobject-ptr.h"

namespace kobrel::shell {

namespace {

const char* requestUri(WebKitNavigationPolicyDecision* decision) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(decision);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    return webkit_uri_request_get_uri(request);
}

void onLaunched(GObject*, GAsyncResult* result, gpointer) {
    GError* raw = nullptr;
    // On failure the GError is taken into GErrorPtr, which frees it after the message is printed;
    // a successful launch prints nothing.
    if (!g_app_info_launch_default_for_uri_finish(result, &raw)) {
        const GErrorPtr error(raw);
        std::fprintf(stderr, "could not open a link in the system browser: %s\n", error->message);
    }
}

void openExternally(const std::string& uri) {
    // No launch context, no cancellable and no user data; the outcome reaches only onLaunched.
    g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, onLaunched, nullptr);
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
    gboolean handled = FALSE;
    // handled stays FALSE unless a branch below ignores the decision, and it is the value returned
    // to the signal.
    guardCallback(*static_cast<EventLoop*>(data), [&] {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            return;
        }
        const char* raw = requestUri(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const std::string uri = raw != nullptr ? raw : "";
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // The shell never opens a second view; outside links go to the system browser.
            if (opensExternally(uri)) openExternally(uri);
            webkit_policy_decision_ignore(decision);
            handled = TRUE;
            return;
        }
        // Returning FALSE for a local address leaves the decision to the view's default handler.
        if (!isLocalPageUri(uri)) {
            // The address may carry tokens, so it is not written out.
            std::fputs("refused a navigation away from the local origin\n", stderr);
            webkit_policy_decision_ignore(decision);
            handled = TRUE;
        }
    });
    return handled;
}

gboolean onDragDrop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer) {
    for (GList* target = gdk_drag_context_list_targets(context); target != nullptr;
         target = target->next) {
        GCharPtr name(gdk_atom_name(GDK_POINTER_TO_ATOM(target->data)));
        // A matching target refuses the whole drop (success FALSE) and stops the signal's
        // remaining handlers, the view's own among them. Drops without a URI list return FALSE and
        // go on as usual.
        if (g_strcmp0(name.get(), "text/uri-list") == 0) {
            gtk_drag_finish(context, FALSE, FALSE, time);
            g_signal_stop_emission_by_name(widget, "drag-drop");
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

// Both handlers are connected without a destroy notify, so `loop` must outlive the view.
void applyNavigationPolicy(WebKitWebView* view, EventLoop& loop) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), &loop);
    g_signal_connect(view, "drag-drop", G_CALLBACK(onDragDrop), nullptr);
}

}  // namespace kobrel::shell
