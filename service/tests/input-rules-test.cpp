/*
 * Calls the input rules and civil-date helpers directly, without a server. Tests cover address
 * shape and lower-casing, phone and six-digit code forms, UTF-16 length and blank trimming, strict
 * day parsing, UTF-8 well-formedness and control-character detection. Each test feeds good and bad
 * literals and streams the literal on failure, so a broken rule names the input it mishandled.
 */
#include "core/input-rules.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "core/civil-date.hpp"

namespace kobrel::service {
namespace {

// Refused forms include a missing or empty dot-separated domain part, a second @, an inner or
// trailing space, and an ideographic space in the local part. normalizeEmail, by contrast, trims
// surrounding blanks before lower-casing.
TEST(EmailRule, MatchesTheSignInScreen) {
    for (const char* good : {"a@b.c", "trader@example.cn", "x.y+z@mail.example.com"})
        EXPECT_TRUE(isValidEmail(good)) << good;
    for (const char* bad :
         {"", "a@b", "a@.c", "a@b.", "@b.c", "a b@c.d", "a@b@c.d", "a@b.c ", "a\xE3\x80\x80@b.c"}) {
        EXPECT_FALSE(isValidEmail(bad)) << bad;
    }
    EXPECT_EQ(normalizeEmail("  Trader@Example.CN\t"), "trader@example.cn");
}

// The sign-in screen lower-cases with the full Unicode mappings before it sends an address; the
// service must arrive at the same text for anything else that sends one.
TEST(EmailRule, LowerCasesEveryLetterAsTheSignInScreenDoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"\u00C9lodie@Mail.FR", "\u00E9lodie@mail.fr"},
        {"\u039F\u0394\u03A5\u03A3\u03A3\u0395\u0391\u03A3@X.GR",
         "\u03BF\u03B4\u03C5\u03C3\u03C3\u03B5\u03B1\u03C2@x.gr"},  // a final sigma
        {"\uFF21\uFF22@\u4F8B\u5B50.\uFF23\uFF2E", "\uFF41\uFF42@\u4F8B\u5B50.\uFF43\uFF4E"},
        {"\u212A@x.cn", "k@x.cn"},        // the Kelvin sign
        {"\u0130@x.cn", "i\u0307@x.cn"},  // no Turkish rules
        {" \u3000Trader@Example.CN\t", "trader@example.cn"},
    };
    for (const auto& [typed, normalised] : cases)
        EXPECT_EQ(normalizeEmail(typed), normalised) << typed;
}

// A phone is eleven ASCII digits beginning with 1. A code is exactly six ASCII digits, a leading
// zero is allowed, and full-width digits are refused.
TEST(PhoneAndCodeRules, AcceptOnlyTheirForms) {
    EXPECT_TRUE(isValidPhone("13800138000"));
    for (const char* bad : {"23800138000", "1380013800", "138001380001", "1380013800a"})
        EXPECT_FALSE(isValidPhone(bad)) << bad;
    EXPECT_TRUE(isSixDigitCode("012345"));
    for (const char* bad : {"12345", "1234567", "12 456", "１２３４５６"})
        EXPECT_FALSE(isSixDigitCode(bad)) << bad;
}

// Length is counted in UTF-16 code units: a CJK character is 1 and a four-byte emoji is 2.
// trimBlanks removes an ideographic space and a newline as well as ASCII spaces.
TEST(TextLength, CountsAsTheFrontEndDoes) {
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("反馈内容"), 4u);
    EXPECT_EQ(utf16Length("\xF0\x9F\x98\x80"), 2u);  // one emoji, a surrogate pair
    EXPECT_EQ(trimBlanks("\xE3\x80\x80 正文 \n"), "正文");
}

// Parsing is strict: exact zero-padded YYYY-MM-DD, real calendar days only, nothing trailing.
// Parsed days are day counts, so 2024-02-29 + 1 equals 2024-03-01, while 2023-02-29 does not
// exist. weekdayOf counts Monday as 0, and isoTimestamp prints milliseconds.
TEST(DayText, ParsesOnlyRealDays) {
    EXPECT_EQ(formatDay(*parseDayText("1990-12-19")), "1990-12-19");
    EXPECT_EQ(*parseDayText("2024-02-29") + 1, *parseDayText("2024-03-01"));
    for (const char* bad :
         {"2023-02-29", "2024-13-01", "2024-1-01", "2024/01/01", "2024-01-01 ", ""}) {
        EXPECT_FALSE(parseDayText(bad)) << bad;
    }
    EXPECT_EQ(weekdayOf(*parseDayText("2026-01-05")), 0);  // a Monday
    EXPECT_EQ(isoTimestamp(0), "1970-01-01T00:00:00.000Z");
}

// The highest code point, F4 8F BF BF, is accepted. Rejected inputs include a stray FF, overlong
// forms, an encoded surrogate, a value past that maximum, a truncated sequence, and a lone
// continuation byte.
TEST(TextRules, Utf8MustBeWellFormed) {
    for (const char* good : {"", "day", "反馈", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(isValidUtf8(good)) << good;
    for (const char* bad : {"\xFF", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xE4\xB8", "\x80", "ok\xC3"}) {
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
    }
}

// Tab counts as a control character here. No-break space and the middle dot, though two-byte like
// the C1 range C2 80–C2 9F, do not.
TEST(TextRules, ControlCharactersAreC0DeleteAndC1) {
    EXPECT_TRUE(hasControlCharacters(std::string("a\0b", 3)));
    for (const char* bad : {"\x1b[2J", "\x07", "a\tb", "\x7f", "\xC2\x85", "\xC2\x9F"})
        EXPECT_TRUE(hasControlCharacters(bad)) << bad;
    for (const char* good : {"小王", "a b", "\xC2\xA0", "\xC2\xB7", "trader@example.cn"})
        EXPECT_FALSE(hasControlCharacters(good)) << good;
}

}  // namespace
}  // namespace kobrel::service
