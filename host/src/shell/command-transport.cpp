#include "command-transport.h"

#include <cstdio>
#include <exception>
#include <string_view>
#include <utility>

#include "core/bridge-envelope.h"
#include "core/local-origin.h"
#include "gobject-ptr.h"
#include "main-thread.h"
#include "page-entry-script.h"

namespace kobrel::shell {

namespace {

/// One pending WebKit reply. Answered on the main thread; one that is dropped unanswered (a
/// facility that lost its reply) still settles the page's promise, with a failure.
class PendingReply {
  public:
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)),
          context_(GObjectPtr<JSCContext>::retain(context)) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    ~PendingReply() {
        if (!answered_) answer(CommandOutcome::failure("the host did not answer this command"));
        webkit_script_message_reply_unref(reply_);
    }

    void answer(const CommandOutcome& outcome) {
        if (answered_) return;
        answered_ = true;
        const nlohmann::json envelope =
            outcome.ok ? nlohmann::json{{"ok", true}, {"value", outcome.value}}
                       : nlohmann::json{{"ok", false}, {"error", outcome.error}};
        // Texts from facilities are not guaranteed to be UTF-8; replace rather than throw.
        const std::string text =
            envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        auto value =
            GObjectPtr<JSCValue>::adopt(jsc_value_new_string(context_.get(), text.c_str()));
        webkit_script_message_reply_return_value(reply_, value.get());
    }

  private:
    WebKitScriptMessageReply* reply_;
    GObjectPtr<JSCContext> context_;
    bool answered_ = false;
};

/// A Reply whose answers reach the page on the main thread, whichever thread gives them.
Reply replyThroughMainThread(WebKitScriptMessageReply* reply, JSCContext* context) {
    auto pending = std::make_shared<PendingReply>(reply, context);
    // Deleting the last owner must also happen on the main thread: hand it over with the answer.
    struct Owner {
        std::shared_ptr<PendingReply> pending;
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
        explicit Owner(std::shared_ptr<PendingReply> p) : pending(std::move(p)) {}
        ~Owner() {
            if (pending) runOnMainThread([keep = std::move(pending)]() mutable { keep.reset(); });
        }
    };
    auto owner = std::make_shared<Owner>(std::move(pending));
    return Reply([owner](CommandOutcome outcome) {
        runOnMainThread(
            [pending = owner->pending, outcome = std::move(outcome)] { pending->answer(outcome); });
    });
}

}  // namespace

CommandTransport::CommandTransport(std::string invocationKey, CommandDispatcher dispatcher,
                                   EventLoop& loop)
    : invocationKey_(std::move(invocationKey)), dispatcher_(std::move(dispatcher)), loop_(loop) {}

void CommandTransport::attach(WebKitUserContentManager* manager, WebKitWebView* view,
                              std::string windowLabel) {
    const std::string handlerName(kBridgeHandlerName);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager, handlerName.c_str(), nullptr);

    // Only the shell's own pages, top frame only, ever see the key.
    const std::string allowed = std::string(kLocalOrigin) + "/*";
    const char* allowList[] = {allowed.c_str(), nullptr};
    const std::string source = pageEntryScript(invocationKey_);
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);

    attachments_.push_back(
        std::make_unique<Attachment>(Attachment{this, view, std::move(windowLabel)}));
    const std::string signal = "script-message-with-reply-received::" + handlerName;
    g_signal_connect(manager, signal.c_str(), G_CALLBACK(onMessage), attachments_.back().get());
}

gboolean CommandTransport::onMessage(WebKitUserContentManager*, JSCValue* message,
                                     WebKitScriptMessageReply* reply, gpointer data) {
    const auto& attachment = *static_cast<Attachment*>(data);
    CommandTransport& transport = *attachment.transport;
    guardCallback(transport.loop_, [&] { transport.handle(attachment, message, reply); });
    return TRUE;
}

void CommandTransport::handle(const Attachment& attachment, JSCValue* message,
                              WebKitScriptMessageReply* reply) {
    BridgeEnvelope envelope;
    if (jsc_value_is_string(message)) {
        GCharPtr text(jsc_value_to_string(message));
        envelope = readBridgeEnvelope(text.get(), invocationKey_);
    }
    if (envelope.verdict == BridgeEnvelope::Verdict::drop) {
        // Dropped unanswered; neither key's value is written anywhere.
        std::fputs("command bridge: dropped a message without this launch's invocation key\n",
                   stderr);
        return;
    }

    Reply answer = replyThroughMainThread(reply, jsc_value_get_context(message));
    if (envelope.verdict == BridgeEnvelope::Verdict::refuse) {
        answer.fail(std::move(envelope.refusal));
        return;
    }

    // The origin comes from the address the view shows, never from anything the page says.
    const char* uri = webkit_web_view_get_uri(attachment.view);
    std::string pageUri = uri != nullptr ? uri : "";
    const bool local = isLocalPageUri(pageUri);
    const CommandRequest request{
        .command = envelope.command,
        .args = envelope.args,
        .windowLabel = attachment.windowLabel,
        .webviewLabel = attachment.windowLabel,
        .origin = local ? PageOrigin::localPage(std::move(pageUri))
                        : PageOrigin::remotePage(std::move(pageUri)),
    };
    // A command that throws fails that call only; the window and later calls go on as before.
    try {
        dispatcher_(request, answer);
    } catch (const std::exception& error) {
        answer.fail(error.what());
    }
}

}  // namespace kobrel::shell
