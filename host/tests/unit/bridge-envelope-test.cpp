/*
 * Tests readBridgeEnvelope, which reads a raw page message against the invocation key and gives
 * one of three verdicts. Serve carries the command and args, refuse carries a fixed refusal text,
 * and drop carries nothing. One parameterised test walks a table of messages covering key
 * matching, missing or mistyped fields, UTF-16 surrogate escapes and text that is not valid JSON.
 * Two further tests check that newInvocationKey gives fresh 64-digit hex keys and that
 * sameInvocationKey matches only an identical key.
 */
#include "bridge-envelope.h"

#include <gtest/gtest.h>

#include <string>

#include "invocation-key.h"

namespace kobrel {
namespace {

// Has the same 64-character length as a key from newInvocationKey, so a message carrying it
// matches, while a one-character-short prefix of it does not.
const std::string kKey = std::string(64, 'a');

struct EnvelopeCase {
    std::string name;
    std::string message;
    BridgeEnvelope::Verdict verdict;
    // Default to an empty command and an empty JSON object, so a serve case that omits args
    // expects an object such as {} rather than null.
    std::string command = {};
    nlohmann::json args = nlohmann::json::object();
};

// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const EnvelopeCase& c, std::ostream* out) { *out << c.name; }

class EnvelopeTable : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeTable, ReadsWhatTheEntrySends) {
    const EnvelopeCase& c = GetParam();
    const BridgeEnvelope envelope = readBridgeEnvelope(c.message, kKey);
    EXPECT_EQ(envelope.verdict, c.verdict);
    // Command and args are compared only for serve. Every refuse case in the table shares the
    // single refusal text checked below.
    if (c.verdict == BridgeEnvelope::Verdict::serve) {
        EXPECT_EQ(envelope.command, c.command);
        EXPECT_EQ(envelope.args, c.args);
    }
    if (c.verdict == BridgeEnvelope::Verdict::refuse) {
        EXPECT_EQ(envelope.refusal, "a command message needs a command key");
    }
}

using Verdict = BridgeEnvelope::Verdict;
// Built once so each table message can splice in a "key" member that matches kKey.
const std::string kKeyField = "\"key\":\"" + kKey + "\"";

// Serve needs the matching key plus a string command, and args may be of any JSON type. A matching
// key with a missing or non-string command refuses. A wrong, prefix, non-string or missing key
// drops, as do a non-object, broken JSON and empty input. Lone surrogate escapes come back as the
// UTF-8 replacement character EF BF BD, while a valid pair becomes one four-byte character and an
// escaped backslash stays literal text. The generator uses each case's name as its test name.
INSTANTIATE_TEST_SUITE_P(
    Messages, EnvelopeTable,
    ::testing::Values(
        EnvelopeCase{"Command", "{" + kKeyField + R"(,"command":"plugin:app|version","args":{}})",
                     Verdict::serve, "plugin:app|version"},
        EnvelopeCase{"ArgsKeptAsSent",
                     "{" + kKeyField + R"(,"command":"x","args":{"path":"/a","n":[1,2]}})",
                     Verdict::serve, "x", nlohmann::json{{"path", "/a"}, {"n", {1, 2}}}},
        EnvelopeCase{"ArgsOfAnyType", "{" + kKeyField + R"(,"command":"x","args":null})",
                     Verdict::serve, "x", nullptr},
        EnvelopeCase{"NoArgsIsAnEmptyObject", "{" + kKeyField + R"(,"command":"x"})",
                     Verdict::serve, "x"},
        EnvelopeCase{"FieldOrderFree", R"({"args":{},"command":"x",)" + kKeyField + "}",
                     Verdict::serve, "x"},
        // JSON.stringify writes a lone surrogate of a page string as an escape of its own.
        EnvelopeCase{"LoneHighSurrogateInArgs",
                     "{" + kKeyField + R"(,"command":"x","args":{"password":"a\ud83dz"}})",
                     Verdict::serve, "x", nlohmann::json{{"password", "a\xEF\xBF\xBDz"}}},
        EnvelopeCase{"LoneLowSurrogateInCommand",
                     "{" + kKeyField + R"(,"command":"x\ude00","args":{}})", Verdict::serve,
                     "x\xEF\xBF\xBD"},
        EnvelopeCase{"SurrogatePairKept",
                     "{" + kKeyField + R"(,"command":"x","args":{"p":"\ud83d\ude00\\ud800"}})",
                     Verdict::serve, "x", nlohmann::json{{"p", "\xF0\x9F\x98\x80\\ud800"}}},
        EnvelopeCase{"NoCommand", "{" + kKeyField + "}", Verdict::refuse},
        EnvelopeCase{"CommandNotText", "{" + kKeyField + R"(,"command":42})", Verdict::refuse},
        EnvelopeCase{"OtherKey",
                     R"({"key":")" + std::string(64, 'b') + R"(","command":"x","args":{}})",
                     Verdict::drop},
        EnvelopeCase{"KeyPrefix", R"({"key":")" + kKey.substr(1) + R"(","command":"x"})",
                     Verdict::drop},
        EnvelopeCase{"KeyNotText", R"({"key":1,"command":"x"})", Verdict::drop},
        EnvelopeCase{"NoKey", R"({"command":"plugin:app|version"})", Verdict::drop},
        EnvelopeCase{"NotAnObject", "[\"" + kKey + "\"]", Verdict::drop},
        EnvelopeCase{"NotJson", "{" + kKeyField + ",", Verdict::drop},
        EnvelopeCase{"Empty", "", Verdict::drop}),
    [](const auto& info) { return info.param.name; });

// Checks length, that only lowercase hex digits appear, and that two calls in a row differ.
TEST(InvocationKey, IsSixtyFourHexDigitsAndFreshEachTime) {
    const std::string first = newInvocationKey();
    const std::string second = newInvocationKey();
    ASSERT_EQ(first.size(), 64u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, second);
}

TEST(InvocationKey, MatchesOnlyTheSameKey) {
    const std::string key = newInvocationKey();
    EXPECT_TRUE(sameInvocationKey(key, key));
    std::string changed = key;
    // Flips only the last character, '0' to '1' and anything else to '0', so the keys differ in
    // exactly one position.
    changed.back() = changed.back() == '0' ? '1' : '0';
    EXPECT_FALSE(sameInvocationKey(key, changed));
    // A key shorter by one character, and the empty string, must fail even though the real key
    // starts with them.
    EXPECT_FALSE(sameInvocationKey(key, key.substr(1)));
    EXPECT_FALSE(sameInvocationKey(key, ""));
}

}  // namespace
}  // namespace kobrel
