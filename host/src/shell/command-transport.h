// The host half of the command bridge's transport: receives the page's messages, checks the
// invocation key, decides the page's origin from the view's address and hands each command to the
// dispatcher. Every message that carries the right key is answered, refusals included.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/command-bridge.h"
#include "core/reply.h"
#include "event-loop.h"

namespace kobrel::shell {

/// Checks and serves one command; answers through the reply, now or later, from any thread. The
/// request's views last only for the call.
using CommandDispatcher = std::function<void(const CommandRequest& request, Reply reply)>;

class CommandTransport {
  public:
    CommandTransport(std::string invocationKey, CommandDispatcher dispatcher, EventLoop& loop);
    CommandTransport(const CommandTransport&) = delete;
    CommandTransport& operator=(const CommandTransport&) = delete;

    /// Injects the page-side entry into `manager` and serves the messages of `view` as coming from
    /// window `windowLabel`. The transport must outlive the view.
    void attach(WebKitUserContentManager* manager, WebKitWebView* view, std::string windowLabel);

  private:
    struct Attachment {
        CommandTransport* transport;
        WebKitWebView* view;
        std::string windowLabel;
    };
    static gboolean onMessage(WebKitUserContentManager* manager, JSCValue* message,
                              WebKitScriptMessageReply* reply, gpointer data);
    void handle(const Attachment& attachment, JSCValue* message, WebKitScriptMessageReply* reply);

    std::string invocationKey_;
    CommandDispatcher dispatcher_;
    EventLoop& loop_;
    std::vector<std::unique_ptr<Attachment>> attachments_;
};

}  // namespace kobrel::shell
