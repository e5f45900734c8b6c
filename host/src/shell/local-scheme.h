// The shell's local scheme: every page and file of the embedded front end is answered from memory,
// so no request on this scheme can reach the file system or the network.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string_view>

#include "core/asset-responder.h"
#include "event-loop.h"

namespace kobrel::shell {

/// Answers one request of the local scheme, given its full URI. The content type it answers is a
/// bare MIME type: WebKit does not recognise one that carries parameters.
using SchemeResponder = std::function<AssetResponse(std::string_view uri)>;

/// Registers the scheme on `context` as secure and CORS-enabled (module scripts load with
/// `crossorigin`) and serves it with `responder`.
void registerLocalScheme(WebKitWebContext* context, SchemeResponder responder, EventLoop& loop);

}  // namespace kobrel::shell
