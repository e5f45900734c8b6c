/*
 * For the build without automation: it reports none, clears both inspector-server variables, and
 * ignores every request to allow automation.
 */
#include <cstdlib>

#include "automation.h"

namespace kobrel::shell {

bool automationLinked() { return false; }

void forgetInspectorServerRequests() {
    ::unsetenv("WEBKIT_INSPECTOR_SERVER");
    ::unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
}

void allowAutomation(WebKitWebContext*, const ProductInfo&, std::function<WebKitWebView*()>) {}

}  // namespace kobrel::shell
