#include "automation.h"

namespace kobrel::shell {

bool automationLinked() { return false; }

void allowAutomation(WebKitWebContext*, const ProductInfo&, std::function<WebKitWebView*()>) {}

}  // namespace kobrel::shell
