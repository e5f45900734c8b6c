/*
 * Serves the three remembered-password commands by starting libsecret's asynchronous lookup, store
 * or clear on one entry, picked out by the attribute pair in kEntryAttribute and kEntryName under
 * the schema built in the constructor. Each started call moves its Reply into a heap PendingCall
 * whose ownership travels as the operation's user data. The matching callback takes it back with
 * takeCall, finishes the operation and answers ok or fail inside answerSafely. Service errors are
 * answered as "the credential store is not available: …".
 */
#include "credential-facility.h"

#include <exception>
#include <memory>
#include <utility>

#include "core/credential-commands.h"
#include "gobject-ptr.h"

namespace kobrel::shell {

namespace {

// The attribute name and value that every lookup, store and clear passes, so all three address the
// same single entry.
constexpr const char* kEntryAttribute = "entry";
constexpr const char* kEntryName = "remembered-password";
// The label the store is given alongside the entry when it is written.
constexpr const char* kEntryLabel = "Kobrel remembered sign-in password";

/// What one asynchronous call needs in its callback; the schema is kept alive with it.
struct PendingCall {
    // Answered once, by the callback that receives this call.
    Reply reply;
    // An extra reference, so the schema stays valid while the call is pending even if the facility
    // is destroyed first.
    SecretSchema* schema;
    PendingCall(Reply pending, SecretSchema* entrySchema)
        : reply(std::move(pending)), schema(secret_schema_ref(entrySchema)) {}
    // Not copyable, so only one destructor drops the schema reference.
    PendingCall(const PendingCall&) = delete;
    PendingCall& operator=(const PendingCall&) = delete;
    ~PendingCall() { secret_schema_unref(schema); }
};

// Every callback calls this first, so the call and its schema reference are freed on every path
// out of the callback.
std::unique_ptr<PendingCall> takeCall(gpointer data) {
    return std::unique_ptr<PendingCall>(static_cast<PendingCall*>(data));
}

/// These callbacks are C frames: nothing may unwind out of them.
template <typename Body>
void answerSafely(const PendingCall& call, Body&& body) noexcept {
    // An exception from the body is answered as a failure carrying its message. Anything thrown by
    // that failure, or any non-standard exception, is dropped here.
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& error) {
        try {
            call.reply.fail(error.what());
        } catch (...) {
        }
    } catch (...) {
    }
}

// A null error, as when the store reports false without one, reads "unknown error".
std::string unavailable(const GError* error) {
    // The service's message names the failure (no bus, locked collection); it never holds the
    // secret.
    return std::string("the credential store is not available: ") +
           (error != nullptr ? error->message : "unknown error");
}

void onLookedUp(GObject*, GAsyncResult* result, gpointer data) {
    const auto call = takeCall(data);
    GError* raw = nullptr;
    // Null without an error means no entry matches. That is answered ok with null, not as a
    // failure.
    gchar* password = secret_password_lookup_finish(result, &raw);
    const GErrorPtr error(raw);
    answerSafely(*call, [&] {
        if (error) {
            call->reply.fail(unavailable(error.get()));
        } else if (password == nullptr) {
            call->reply.ok(nullptr);
        } else {
            call->reply.ok(std::string(password));
        }
    });
    // Freed only after answering, because reply.ok copies the password into a std::string while
    // the buffer is still alive.
    secret_password_free(password);  // wipes the copy libsecret made
}

void onStored(GObject*, GAsyncResult* result, gpointer data) {
    const auto call = takeCall(data);
    GError* raw = nullptr;
    // A false result with no error still fails, with "unknown error".
    const gboolean stored = secret_password_store_finish(result, &raw);
    const GErrorPtr error(raw);
    answerSafely(*call, [&] {
        if (!stored || error) {
            call->reply.fail(unavailable(error.get()));
        } else {
            call->reply.ok(nullptr);
        }
    });
}

void onCleared(GObject*, GAsyncResult* result, gpointer data) {
    const auto call = takeCall(data);
    GError* raw = nullptr;
    secret_password_clear_finish(result, &raw);  // false without an error: nothing was stored
    const GErrorPtr error(raw);
    answerSafely(*call, [&] {
        if (error) {
            call->reply.fail(unavailable(error.get()));
        } else {
            call->reply.ok(nullptr);
        }
    });
}

}  // namespace

// One string attribute and no flags. schema_ holds the reference that the destructor drops.
CredentialFacility::CredentialFacility(const std::string& identifier)
    : schema_(secret_schema_new(identifier.c_str(), SECRET_SCHEMA_NONE, kEntryAttribute,
                                SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr)) {}

CredentialFacility::~CredentialFacility() { secret_schema_unref(schema_); }

std::string_view CredentialFacility::name() const { return kCredentialFacility; }

bool CredentialFacility::handle(std::string_view command, const nlohmann::json& args,
                                const CommandContext&, Reply reply) {
    if (command == kReadRememberedPassword) {
        auto call = std::make_unique<PendingCall>(std::move(reply), schema_);
        // No cancellable is passed, so every started lookup reaches onLookedUp.
        secret_password_lookup(schema_, nullptr, onLookedUp, call.release(), kEntryAttribute,
                               kEntryName, nullptr);
        return true;
    }
    if (command == kStoreRememberedPassword) {
        // Arguments that are not an object count as having no password.
        const auto password = args.is_object() ? args.find("password") : args.end();
        if (password == args.end() || !password->is_string() ||
            password->get_ref<const std::string&>().empty()) {
            reply.fail("remembered_password_store needs a non-empty text \"password\"");
            return true;
        }
        // The store takes the password as a C string: one holding a NUL would be kept cut short
        // and answered as stored.
        if (password->get_ref<const std::string&>().find('\0') != std::string::npos) {
            reply.fail("remembered_password_store cannot keep a password holding a NUL character");
            return true;
        }
        auto call = std::make_unique<PendingCall>(std::move(reply), schema_);
        // Written to the default collection. libsecret reads the password through c_str(), before
        // this call returns.
        secret_password_store(schema_, SECRET_COLLECTION_DEFAULT, kEntryLabel,
                              password->get_ref<const std::string&>().c_str(), nullptr, onStored,
                              call.release(), kEntryAttribute, kEntryName, nullptr);
        return true;
    }
    if (command == kDeleteRememberedPassword) {
        auto call = std::make_unique<PendingCall>(std::move(reply), schema_);
        secret_password_clear(schema_, nullptr, onCleared, call.release(), kEntryAttribute,
                              kEntryName, nullptr);
        return true;
    }
    // No other command name belongs to this facility.
    return false;
}

}  // namespace kobrel::shell
