#include "glob-pattern.h"

#include <stdexcept>

namespace kobrel {
namespace {

// Index just past the class that opens at `open` ('['), or npos when it is not closed.
std::size_t classEnd(std::string_view pattern, std::size_t open) {
    std::size_t i = open + 1;
    if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) ++i;
    if (i < pattern.size() && pattern[i] == ']') ++i;  // a leading ']' is a member
    while (i < pattern.size() && pattern[i] != ']') ++i;
    return i < pattern.size() ? i + 1 : std::string_view::npos;
}

bool classMatches(std::string_view cls, char c) {
    // `cls` is the text between '[' and ']'.
    bool negate = false;
    std::size_t i = 0;
    if (!cls.empty() && (cls[0] == '!' || cls[0] == '^')) {
        negate = true;
        i = 1;
    }
    // Ranges order bytes as unsigned values: a signed char would put every byte from 0x80 up
    // below 'a', so "[a-\xff]" would miss "b".
    const auto byte = [](char b) { return static_cast<unsigned char>(b); };
    bool hit = false;
    for (; i < cls.size(); ++i) {
        if (i + 2 < cls.size() && cls[i + 1] == '-') {
            if (byte(c) >= byte(cls[i]) && byte(c) <= byte(cls[i + 2])) hit = true;
            i += 2;
        } else if (cls[i] == c) {
            hit = true;
        }
    }
    return hit != negate;
}

bool matchFrom(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
            continue;
        }
        if (p < pattern.size()) {
            if (pattern[p] == '?') {
                ++p;
                ++t;
                continue;
            }
            if (pattern[p] == '[') {
                const std::size_t end = classEnd(pattern, p);
                if (classMatches(pattern.substr(p + 1, end - p - 2), text[t])) {
                    p = end;
                    ++t;
                    continue;
                }
            } else if (pattern[p] == text[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        p = starP + 1;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

GlobPattern::GlobPattern(std::string pattern) : pattern_(std::move(pattern)) {
    for (std::size_t i = 0; i < pattern_.size(); ++i) {
        if (pattern_[i] != '[') continue;
        const std::size_t end = classEnd(pattern_, i);
        if (end == std::string::npos) {
            throw std::invalid_argument("unclosed '[' in label pattern \"" + pattern_ + "\"");
        }
        i = end - 1;
    }
}

bool GlobPattern::matches(std::string_view text) const { return matchFrom(pattern_, text); }

}  // namespace kobrel
