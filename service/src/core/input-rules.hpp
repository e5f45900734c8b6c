#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kobrel::service {

// Checks on what users type, matching the front end's own rules so that both sides agree.

std::string trimBlanks(std::string_view text);
std::string asciiLower(std::string_view text);

// Length as the front end counts it (UTF-16 code units), for limits the user sees in a counter.
std::size_t utf16Length(std::string_view utf8);

// One or more characters that are neither white space nor "@", "@", then a host part with at
// least one dot that has something on both sides.
bool isValidEmail(std::string_view email);
std::string normalizeEmail(std::string_view email);

// A mainland mobile number: "1" and ten more digits.
bool isValidPhone(std::string_view phone);

bool isSixDigitCode(std::string_view code);
bool isInstrumentCode(std::string_view code);

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values past
// U+10FFFF. Text that fails this cannot go into a JSON reply.
bool isValidUtf8(std::string_view text);

// C0 controls (NUL, BEL, ESC, the line breaks…), DEL and the C1 controls U+0080–U+009F: nothing a
// person types into an address or a name, and everything that can steer a terminal or a log.
bool hasControlCharacters(std::string_view utf8);

// The marks that turn text right to left or isolate it (U+202A–U+202E, U+2066–U+2069, U+200E,
// U+200F, U+061C): inside a name they make it read as something else on every screen it shows.
bool hasDirectionControls(std::string_view utf8);
// Text made of nothing but characters that take no room (zero-width spaces and joiners, word
// joiners, soft hyphens…): a name that shows as nothing.
bool isZeroWidthOnly(std::string_view utf8);

}  // namespace kobrel::service
