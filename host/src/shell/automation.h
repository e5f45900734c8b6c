// Remote control of the web view by WebKitWebDriver. Two implementations exist: the program users
// run links automation-off.cpp, so it carries no automation code at all; only the test build links
// automation-on.cpp.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "core/product-info.h"

namespace kobrel::shell {

/// Whether this executable was linked for automation; views are then created as controlled by it.
bool automationLinked();

/// Removes the environment's requests for a remote inspector server (WEBKIT_INSPECTOR_SERVER,
/// WEBKIT_INSPECTOR_HTTP_SERVER): WebKit would listen on an unauthenticated port that gives full
/// control of the page to anyone on this computer. The test build keeps them: its driver uses
/// them. Call first thing in main, before any thread: it edits the environment.
void forgetInspectorServerRequests();

/// Lets a driver take control of `context`, telling it `product`'s name and version; a driver's
/// request for a browsing context is answered with the view that `mainView` returns.
void allowAutomation(WebKitWebContext* context, const ProductInfo& product,
                     std::function<WebKitWebView*()> mainView);

}  // namespace kobrel::shell
