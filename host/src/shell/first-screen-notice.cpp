/*
 * Registers a script message handler on the content manager and connects a heap Listener to its
 * signal, so the page's first-screen notice reaches onPainted as a sanitised screen name. The
 * signal connection owns the Listener, and deleteListener frees it when the connection is dropped.
 * The heard flag lets only the first accepted notice through.
 */
#include "first-screen-notice.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/local-origin.h"
#include "gobject-ptr.h"

namespace kobrel::shell {

namespace {

// Text longer than this is logged as "page".
constexpr std::size_t kLongestName = 32;

struct Listener {
    WebKitWebView* view;
    EventLoop* loop;
    std::function<void(const std::string&)> onPainted;
    bool heard = false;
};

void deleteListener(gpointer data, GClosure*) {
    std::unique_ptr<Listener>(static_cast<Listener*>(data)).reset();
}

void onNotice(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto& listener = *static_cast<Listener*>(data);
    guardCallback(*listener.loop, [&] {
        // heard is set only after the address check, so a notice from another page does not use up
        // the one call.
        if (listener.heard) return;
        // Whose page it is comes from the address the view shows, never from the message.
        const char* uri = webkit_web_view_get_uri(listener.view);
        if (uri == nullptr || !isLocalPageUri(uri)) return;
        listener.heard = true;
        JSCValue* message = webkit_javascript_result_get_js_value(result);
        std::string text;
        // A non-string message leaves text empty, which firstScreenName turns into "page".
        if (jsc_value_is_string(message)) text = GCharPtr(jsc_value_to_string(message)).get();
        listener.onPainted(firstScreenName(text));
    });
}

}  // namespace

std::string firstScreenName(std::string_view text) {
    // For example, "sign-in" is kept as it is, while "Sign-In", "a b" or a 33-character name
    // becomes "page".
    const bool plain = !text.empty() && text.size() <= kLongestName &&
                       std::all_of(text.begin(), text.end(),
                                   [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
    return plain ? std::string(text) : std::string("page");
}

void listenForFirstScreen(WebKitUserContentManager* manager, WebKitWebView* view, EventLoop& loop,
                          std::function<void(const std::string& screen)> onPainted) {
    const std::string name(kFirstScreenHandlerName);
    webkit_user_content_manager_register_script_message_handler(manager, name.c_str());
    auto listener = std::make_unique<Listener>(Listener{view, &loop, std::move(onPainted)});
    const std::string signal = "script-message-received::" + name;
    g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(onNotice), listener.release(),
                          deleteListener, GConnectFlags{});
}

}  // namespace kobrel::shell
