/*
 * Tests CommandBridge::dispatch. A request is checked against the capability set, handed to the
 * facility its command names, and answered through a Reply callback. The fixture registers app, fs
 * and a credentials facility that holds replies until the test answers them. send returns
 * std::nullopt while a reply is still held. The cases pin refusal texts for ACL, missing facility,
 * unknown command and forbidden fs path, and cover deferred answers, facility replacement by name,
 * and thrown exceptions.
 */
#include "command-bridge.h"

#include <gtest/gtest.h>

#include <optional>

#include "app-facility.h"
#include "app-version.h"
#include "credential-commands.h"
#include "fs-facility.h"

namespace kobrel {
namespace {

// Stands in for the platform's credential store: answers later, when told to.
class DeferredCredentials final : public Facility {
  public:
    std::string_view name() const override { return kCredentialFacility; }
    // Returns false for commands outside the three credential ones. The store command records the
    // password before its reply is held.
    bool handle(std::string_view command, const nlohmann::json& args, const CommandContext&,
                Reply reply) override {
        if (command == kStoreRememberedPassword) {
            stored = args.at("password").get<std::string>();
        } else if (command != kReadRememberedPassword && command != kDeleteRememberedPassword) {
            return false;
        }
        // The reply is kept, not called, so the caller sees no outcome until the test calls
        // pending->ok or fail.
        pending.emplace(std::move(reply));
        return true;
    }
    std::optional<std::string> stored;
    std::optional<Reply> pending;
};

class Throwing final : public Facility {
  public:
    // Named "event" so plugin:event commands are routed here.
    std::string_view name() const override { return "event"; }
    bool handle(std::string_view, const nlohmann::json&, const CommandContext&, Reply) override {
        throw std::runtime_error("listener table is gone");
    }
};

class CommandBridgeTest : public ::testing::Test {
  protected:
    // Facilities are added in the order app, fs, credentials; the replacement test depends on this
    // order.
    CommandBridgeTest() : bridge(buildCapabilitySet(buildPermissionCatalog())) {
        bridge.addFacility(
            std::make_unique<AppFacility>(buildProductInfo(), "com.kobrel.training.client"));
        bridge.addFacility(std::make_unique<FsFacility>());
        auto store = std::make_unique<DeferredCredentials>();
        // A raw pointer is kept because ownership moves into the bridge on the next line. The
        // bridge keeps the facility for the fixture's lifetime, so the pointer stays usable.
        credentials = store.get();
        bridge.addFacility(std::move(store));
    }

    // Passes the same label as both window and webview label. The result is set only if the Reply
    // fires during dispatch, otherwise std::nullopt is returned.
    std::optional<CommandOutcome> send(
        std::string_view command, const nlohmann::json& args = {}, std::string_view window = "main",
        PageOrigin origin = PageOrigin::localPage("kobrel://localhost/")) {
        std::optional<CommandOutcome> outcome;
        bridge.dispatch(CommandRequest{command, args, window, window, std::move(origin)},
                        Reply([&outcome](CommandOutcome o) { outcome = std::move(o); }));
        return outcome;
    }

    CommandBridge bridge;
    DeferredCredentials* credentials = nullptr;
};

TEST_F(CommandBridgeTest, VersionAnswersTheProductVersion) {
    const auto outcome = send("plugin:app|version");
    ASSERT_TRUE(outcome && outcome->ok);
    EXPECT_EQ(outcome->value, kAppVersionText);
    // The name comes from buildProductInfo; the identifier is the string the fixture passed to
    // AppFacility.
    EXPECT_EQ(send("plugin:app|name")->value, "Kobrel");
    EXPECT_EQ(send("plugin:app|identifier")->value, "com.kobrel.training.client");
}

struct Refusal {
    std::string name;
    std::string command;
    nlohmann::json args;
    std::string window;
    bool local;
    std::string text;
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

// Combines the fixture's bridge with a parameter, so every refusal case runs against the same
// three facilities.
class RefusalTexts : public CommandBridgeTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTexts, AnswerTheFixedText) {
    const Refusal& r = GetParam();
    const auto outcome = send(r.command, r.args, r.window,
                              r.local ? PageOrigin::localPage("kobrel://localhost/")
                                      : PageOrigin::remotePage("https://example.com/"));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->error, r.text);
}

const nlohmann::json kNoArgs = nlohmann::json::object();

// ACL refusals cover an ungranted command, another window, a remote origin and an ungranted host
// command from a remote page. "plugin tray not found" means the command is granted but no tray
// facility was added. A granted fs scope name, and an unknown host command from a local page, read
// "Command … not found", using only the part after '|'. fs refuses paths outside its scope,
// including relative ones, with "forbidden path:".
INSTANTIATE_TEST_SUITE_P(
    Bridge, RefusalTexts,
    ::testing::Values(
        Refusal{"NotGranted", "plugin:app|app_show", kNoArgs, "main", true,
                "Command plugin:app|app_show not allowed by ACL"},
        Refusal{"OtherWindow", "plugin:app|version", kNoArgs, "settings", true,
                "Command plugin:app|version not allowed by ACL"},
        Refusal{"RemoteOrigin", "plugin:app|version", kNoArgs, "main", false,
                "Command plugin:app|version not allowed by ACL"},
        Refusal{"NoWriteCommand", "plugin:fs|write_file", nlohmann::json{{"path", "/tmp/x"}},
                "main", true, "Command plugin:fs|write_file not allowed by ACL"},
        Refusal{"MissingFacility", "plugin:tray|new", kNoArgs, "main", true,
                "plugin tray not found"},
        Refusal{"ScopeNameIsNoCommand", "plugin:fs|scope-app-index", kNoArgs, "main", true,
                "Command scope-app-index not found"},
        Refusal{"ForbiddenReadPath", "plugin:fs|read_text_file",
                nlohmann::json{{"path", "/etc/passwd"}}, "main", true,
                "forbidden path: /etc/passwd"},
        Refusal{"ForbiddenExistsPath", "plugin:fs|exists", nlohmann::json{{"path", "/home"}},
                "main", true, "forbidden path: /home"},
        Refusal{"ForbiddenMkdirPath", "plugin:fs|mkdir", nlohmann::json{{"path", "relative/dir"}},
                "main", true, "forbidden path: relative/dir"},
        Refusal{"UnknownHostCommand", "open_door", kNoArgs, "main", true,
                "Command open_door not found"},
        Refusal{"HostCommandFromRemotePage", "open_door", kNoArgs, "main", false,
                "Command open_door not allowed by ACL"},
        Refusal{"CredentialsFromOtherWindow", std::string(kReadRememberedPassword), kNoArgs,
                "settings", true, "Command remembered_password_read not allowed by ACL"},
        Refusal{"CredentialsFromRemotePage", std::string(kStoreRememberedPassword),
                nlohmann::json{{"password", "secret"}}, "main", false,
                "Command remembered_password_store not allowed by ACL"}),
    [](const auto& info) { return info.param.name; });

// A remote page's store request is refused before the facility sees it: no password is recorded
// and no reply is held.
TEST_F(CommandBridgeTest, RefusedCredentialCallsNeverReachTheStore) {
    (void)send(kStoreRememberedPassword, {{"password", "secret"}}, "main",
               PageOrigin::remotePage("https://example.com/"));
    EXPECT_FALSE(credentials->stored.has_value());
    EXPECT_FALSE(credentials->pending.has_value());
}

TEST_F(CommandBridgeTest, CredentialCommandsAnswerWhenTheStoreDoes) {
    // The store reply is held, so send returns std::nullopt, yet the password is already recorded.
    EXPECT_FALSE(send(kStoreRememberedPassword, {{"password", "s3cret"}}).has_value());
    EXPECT_EQ(credentials->stored, "s3cret");
    ASSERT_TRUE(credentials->pending.has_value());

    std::optional<CommandOutcome> outcome;
    bridge.dispatch(CommandRequest{kReadRememberedPassword, kNoArgs, "main", "main",
                                   PageOrigin::localPage("kobrel://localhost/")},
                    Reply([&outcome](CommandOutcome o) { outcome = std::move(o); }));
    // The read stays unanswered until the held reply is called.
    EXPECT_FALSE(outcome.has_value());
    credentials->pending->ok("s3cret");
    credentials->pending->fail("answered twice");  // the first answer wins
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->ok);
    EXPECT_EQ(outcome->value, "s3cret");
}

// Credential commands are granted by buildCapabilitySet, so without the facility the refusal names
// the missing plugin instead of the ACL.
TEST(CommandBridge, CredentialCommandsWithoutTheirFacility) {
    CommandBridge bridge(buildCapabilitySet(buildPermissionCatalog()));
    std::optional<CommandOutcome> outcome;
    bridge.dispatch(CommandRequest{kDeleteRememberedPassword, nlohmann::json::object(), "main",
                                   "main", PageOrigin::localPage("kobrel://localhost/")},
                    Reply([&outcome](CommandOutcome o) { outcome = std::move(o); }));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->error, "plugin credentials not found");
}

// Throwing is added as a new "event" facility. The second AppFacility replaces the first "app",
// and the new name list puts it last, not in its old first place.
TEST_F(CommandBridgeTest, AddingAFacilityReplacesOneOfTheSameName) {
    bridge.addFacility(std::make_unique<Throwing>());
    ProductInfo other = buildProductInfo();
    // A version of {2, 0, 0} is answered as the text "2.0.0".
    other.version = {2, 0, 0};
    bridge.addFacility(std::make_unique<AppFacility>(other, "x"));
    EXPECT_EQ(bridge.facilityNames(),
              (std::vector<std::string>{"fs", "credentials", "event", "app"}));
    EXPECT_EQ(send("plugin:app|version")->value, "2.0.0");
}

TEST_F(CommandBridgeTest, AFacilityThatThrowsAnswersAFailure) {
    bridge.addFacility(std::make_unique<Throwing>());
    // The exception's message becomes the failure's error text, and the bridge stays usable
    // afterwards.
    const auto outcome = send("plugin:event|listen", {{"event", "x"}});
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->error, "listener table is gone");
    EXPECT_TRUE(send("plugin:app|version")->ok);  // later calls are served as before
}

TEST_F(CommandBridgeTest, MalformedFsArgumentsAreRefused) {
    // A non-string path is refused with an error text that names the field.
    const auto outcome = send("plugin:fs|exists", {{"path", 42}});
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->ok);
    EXPECT_NE(outcome->error.find("path"), std::string::npos);
}

}  // namespace
}  // namespace kobrel
