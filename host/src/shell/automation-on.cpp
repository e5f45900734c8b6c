/*
 * Lets WebKit accept a driver on the given context. A heap AutomationHost keeps the product and
 * the main-view callback, and is bound to the automation-started handler. Each started session is
 * told the product's name and version. Its create-web-view requests are answered with whatever
 * view the callback returns.
 */
#include <memory>
#include <utility>

#include "automation.h"

namespace kobrel::shell {

namespace {

struct AutomationHost {
    std::function<WebKitWebView*()> mainView;
    ProductInfo product;
};

void deleteHost(gpointer data, GClosure*) {
    // Takes back the pointer released at connection time and frees it when GLib destroys the
    // closure's data.
    std::unique_ptr<AutomationHost>(static_cast<AutomationHost*>(data)).reset();
}

// An exception must not cross the C signal boundary, so a throwing callback yields null.
WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer data) noexcept {
    try {
        return static_cast<AutomationHost*>(data)->mainView();
    } catch (...) {
        return nullptr;
    }
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    const ProductInfo& product = static_cast<AutomationHost*>(data)->product;
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, product.name.c_str());
    webkit_application_info_set_version(info, static_cast<guint64>(product.version.major),
                                        static_cast<guint64>(product.version.minor),
                                        static_cast<guint64>(product.version.patch));
    webkit_automation_session_set_application_info(session, info);
    // The local reference is dropped once the info is handed to the session.
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateWebView), data);
}

}  // namespace

bool automationLinked() { return true; }

void forgetInspectorServerRequests() {}

void allowAutomation(WebKitWebContext* context, const ProductInfo& product,
                     std::function<WebKitWebView*()> mainView) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    auto host = std::make_unique<AutomationHost>(AutomationHost{std::move(mainView), product});
    // release passes ownership to the signal connection, and deleteHost frees the host when that
    // connection is destroyed.
    g_signal_connect_data(context, "automation-started", G_CALLBACK(onAutomationStarted),
                          host.release(), deleteHost, GConnectFlags{});
}

}  // namespace kobrel::shell
