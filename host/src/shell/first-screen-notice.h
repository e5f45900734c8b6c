// The page's word that its first usable screen has painted (the sign-in form, or the dashboard
// with its records). Nothing else travels on it and nothing is answered: the host only starts
// what it held back for the first screen, and notes the moment in its debug log, where start-up
// measurements read it (G_MESSAGES_DEBUG=kobrel).
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

#include "event-loop.h"

namespace kobrel::shell {

/// Name of the script message handler the page posts its notice to.
inline constexpr std::string_view kFirstScreenHandlerName = "kobrelFirstScreen";

/// The screen's name as the log shows it: the page's lower-case words and hyphens, else "page".
[[nodiscard]] std::string firstScreenName(std::string_view text);

/// Listens on `manager` for the notice of `view`'s page. `onPainted` runs once, with the screen's
/// name, and only for the shell's own page; notices of any other page are ignored.
void listenForFirstScreen(WebKitUserContentManager* manager, WebKitWebView* view, EventLoop& loop,
                          std::function<void(const std::string& screen)> onPainted);

}  // namespace kobrel::shell
