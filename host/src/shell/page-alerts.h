// The page's alerts shown as the program's own dialog: titled with the program's name, in the
// page's dark palette, with a Chinese button. The page waits until the trainee has closed it, as it
// waits for any alert; the other kinds of script dialog keep the web view's own.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace kobrel::shell {

/// The look of the alert: a GTK style sheet for a window of the style class `kobrel-alert`.
std::string pageAlertStyleSheet();

/// Answers the view's alerts with dialogs owned by `owner`, titled `title`.
void attachPageAlerts(WebKitWebView* view, GtkWindow* owner, const std::string& title);

/// Closes the alerts open over `owner` as their button does, so the pages waiting on them go on.
void closePageAlerts(GtkWindow* owner);

}  // namespace kobrel::shell
