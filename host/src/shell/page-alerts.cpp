#include "page-alerts.h"

#include <memory>
#include <string>

namespace kobrel::shell {

namespace {

constexpr const char* kAlertClass = "kobrel-alert";
constexpr const char* kConfirmLabel = "确定";
constexpr int kAlertWidth = 380;

struct AlertOwner {
    GtkWindow* window;
    std::string title;
};

/// The page's palette: the dialogs' surface and text, the gold of the primary action.
void addStyleSheetOnce(GdkScreen* screen) {
    static GtkCssProvider* provider = nullptr;
    if (provider != nullptr || screen == nullptr) return;
    provider = gtk_css_provider_new();
    const std::string css = pageAlertStyleSheet();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

/// The script dialog stays open, and the page waits, until the alert window goes: by its button,
/// by the window's close button, or with the main window.
void onAlertDestroyed(GtkWidget*, gpointer data) {
    auto* dialog = static_cast<WebKitScriptDialog*>(data);
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
}

void onAlertResponse(GtkDialog* alert, gint, gpointer) { gtk_widget_destroy(GTK_WIDGET(alert)); }

void showAlert(const AlertOwner& owner, WebKitScriptDialog* dialog) {
    // Plain text, not markup: nothing in the page's message is interpreted.
    GtkWidget* alert = gtk_message_dialog_new(
        owner.window,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(dialog));
    gtk_window_set_title(GTK_WINDOW(alert), owner.title.c_str());
    if (owner.window != nullptr) {
        gtk_window_set_icon(GTK_WINDOW(alert), gtk_window_get_icon(owner.window));
    }
    gtk_widget_set_size_request(alert, kAlertWidth, -1);
    gtk_style_context_add_class(gtk_widget_get_style_context(alert), kAlertClass);
    addStyleSheetOnce(gtk_widget_get_screen(alert));
    gtk_dialog_add_button(GTK_DIALOG(alert), kConfirmLabel, GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(alert), GTK_RESPONSE_OK);
    g_signal_connect(alert, "destroy", G_CALLBACK(onAlertDestroyed),
                     webkit_script_dialog_ref(dialog));
    g_signal_connect(alert, "response", G_CALLBACK(onAlertResponse), nullptr);
    gtk_widget_show(alert);
}

gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
    if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_ALERT) return FALSE;
    // A C frame: nothing may unwind out of it. Should the dialog not come up, the web view's own
    // shows the message instead.
    try {
        showAlert(*static_cast<const AlertOwner*>(data), dialog);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

void freeOwner(gpointer data, GClosure*) { delete static_cast<AlertOwner*>(data); }

}  // namespace

std::string pageAlertStyleSheet() {
    return R"css(
.kobrel-alert, .kobrel-alert .background, .kobrel-alert box, .kobrel-alert .dialog-action-area {
  background-color: #0c1820;
  background-image: none;
  color: #eef4f7;
}
.kobrel-alert { border: 1px solid #365160; }
.kobrel-alert label { color: #eef4f7; font-size: 14px; }
.kobrel-alert .dialog-vbox > box:first-child { margin: 22px 24px 14px; }
.kobrel-alert .dialog-action-box { margin: 0 24px 20px; }
.kobrel-alert .dialog-action-area { background-color: transparent; }
.kobrel-alert button {
  min-width: 88px;
  min-height: 30px;
  padding: 0 18px;
  color: #111923;
  background-color: #e5b932;
  background-image: none;
  border: 1px solid #f4cf54;
  border-radius: 3px;
  box-shadow: none;
  text-shadow: none;
  font-weight: 800;
}
.kobrel-alert button:hover { background-color: #f0c94c; }
.kobrel-alert button:focus { outline-color: #111923; }
.kobrel-alert button label { color: #111923; }
)css";
}

void closePageAlerts(GtkWindow* owner) {
    GList* windows = gtk_window_list_toplevels();
    // Destroying one may destroy others with it: hold them all until the walk is done.
    g_list_foreach(windows, reinterpret_cast<GFunc>(g_object_ref), nullptr);
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (gtk_window_get_transient_for(GTK_WINDOW(window)) == owner &&
            gtk_style_context_has_class(gtk_widget_get_style_context(window), kAlertClass)) {
            gtk_widget_destroy(window);
        }
    }
    g_list_free_full(windows, g_object_unref);
}

void attachPageAlerts(WebKitWebView* view, GtkWindow* owner, const std::string& title) {
    auto alertOwner = std::make_unique<AlertOwner>(AlertOwner{owner, title});
    g_signal_connect_data(view, "script-dialog", G_CALLBACK(onScriptDialog), alertOwner.release(),
                          freeOwner, static_cast<GConnectFlags>(0));
}

}  // namespace kobrel::shell
