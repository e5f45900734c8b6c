/*
 * Registers the local scheme on a WebKit context and answers each request by passing its URI to
 * the responder. The returned AssetResponse becomes a WebKit response carrying its status, content
 * type, headers and body. The SchemeHandler belongs to the registration and is freed through
 * deleteHandler. If the responder or the answer throws, the request is finished with an error and
 * the fault is reported to the loop, which ends it with exit code 101.
 */
#include "local-scheme.h"

#include <libsoup/soup.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/local-origin.h"
#include "gobject-ptr.h"

namespace kobrel::shell {

namespace {

// Lives as long as the scheme's registration on the context.
struct SchemeHandler {
    SchemeResponder responder;
    EventLoop* loop;
};

void deleteHandler(gpointer data) {
    std::unique_ptr<SchemeHandler>(static_cast<SchemeHandler*>(data)).reset();
}

using Body = std::vector<std::uint8_t>;

void deleteBody(gpointer data) { std::unique_ptr<Body>(static_cast<Body*>(data)).reset(); }

// The answer is taken by value so its body can be moved rather than copied.
void finishWithAnswer(WebKitURISchemeRequest* request, AssetResponse answer) {
    // The body moves into the GBytes, so a large bundle is not copied on its way to WebKit.
    auto body = std::make_unique<Body>(std::move(answer.body));
    // Size and data pointer are read before release, while the vector is still reachable.
    // deleteBody frees it when the GBytes goes.
    const std::size_t size = body->size();
    const void* bytes = body->data();
    GBytes* data = g_bytes_new_with_free_func(bytes, size, deleteBody, body.release());
    auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(data));
    // The stream keeps its own reference to the bytes, so dropping this one leaves the body alive.
    g_bytes_unref(data);

    auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                          nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), answer.contentType.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finishWithError(WebKitURISchemeRequest* request, const char* what) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, what);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void onSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
    auto& handler = *static_cast<SchemeHandler*>(data);
    // A request must be finished on every path, or its load hangs forever.
    try {
        const char* uri = webkit_uri_scheme_request_get_uri(request);
        // A missing URI is passed on as an empty string.
        AssetResponse answer = handler.responder(uri != nullptr ? uri : "");
        const char* path = webkit_uri_scheme_request_get_path(request);
        // An empty servedKey means the responder found no entry page. A servedKey that differs
        // from the requested path, such as one file answered for another path, is logged too.
        if (answer.servedKey.empty()) {
            g_debug("local scheme: no entry page for %s", path);
        } else if (path != nullptr && answer.servedKey != path) {
            g_debug("local scheme: %s answered with %s", path, answer.servedKey.c_str());
        }
        finishWithAnswer(request, std::move(answer));
    } catch (const std::exception& error) {
        // The request is finished before the fault is reported, so the page's load ends rather
        // than waiting.
        finishWithError(request, error.what());
        handler.loop->fault(error.what());
    } catch (...) {
        finishWithError(request, "unknown exception");
        handler.loop->fault("unknown exception while answering the local scheme");
    }
}

}  // namespace

void registerLocalScheme(WebKitWebContext* context, SchemeResponder responder, EventLoop& loop) {
    const std::string scheme(kLocalScheme);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Secure and CORS-enabled, so module scripts loaded with `crossorigin` are served from this
    // scheme.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    auto handler = std::make_unique<SchemeHandler>(SchemeHandler{std::move(responder), &loop});
    // WebKit holds the handler as user data and calls deleteHandler when the registration is
    // dropped.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), onSchemeRequest,
                                           handler.release(), deleteHandler);
}

}  // namespace kobrel::shell
