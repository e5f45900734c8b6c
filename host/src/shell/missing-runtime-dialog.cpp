/*
 * Builds the missing-runtime message and shows it in a modal error box with no parent window, and
 * waits until the user dismisses it.
 */
#include "missing-runtime-dialog.h"

#include <gtk/gtk.h>

namespace kobrel::shell {

std::string missingRuntimeMessage() {
    return "Could not find the WebKitGTK Runtime.\n\n"
           "Please install the WebKitGTK 4.1 runtime (the package libwebkit2gtk-4.1-0) or download "
           "it from https://webkitgtk.org/.\n\n"
           "You may have it installed on another user account, but it is not available for this "
           "one.";
}

void showMissingRuntimeDialog() {
    const std::string text = missingRuntimeMessage();
    // Plain text, not markup: nothing in the message is interpreted.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Error");
    // gtk_dialog_run runs a nested main loop until the box gets a response, so the caller resumes
    // only after dismissal; the widget is then destroyed here.
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

}  // namespace kobrel::shell
