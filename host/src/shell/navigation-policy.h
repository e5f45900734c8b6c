// Keeps the view on the shell's own pages: main-frame navigation away from the local origin is
// refused, links that ask for a new window open in the system browser (http and https only), and
// files dropped onto the view neither navigate it nor reach the page.
#pragma once

#include <webkit2/webkit2.h>

#include "event-loop.h"

namespace kobrel::shell {

void applyNavigationPolicy(WebKitWebView* view, EventLoop& loop);

}  // namespace kobrel::shell
