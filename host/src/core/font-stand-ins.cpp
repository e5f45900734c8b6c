#include "font-stand-ins.h"

#include <array>

namespace kobrel {

namespace {

// Noto first: its Simplified Chinese cut is what Debian-like desktops install by default.
constexpr std::array<std::string_view, 2> kChineseSans{"Noto Sans CJK SC", "WenQuanYi Micro Hei"};

constexpr std::array<FontStandIn, 2> kStandIns{{
    {"PingFang SC", kChineseSans},
    {"Microsoft YaHei", kChineseSans},
}};

void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
}

void appendFamily(std::string& out, std::string_view family) {
    out += "<family>";
    appendEscaped(out, family);
    out += "</family>";
}

}  // namespace

std::span<const FontStandIn> fontStandIns() { return kStandIns; }

std::string fontStandInConfig(std::string_view baseConfig) {
    std::string out =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig>\n"
        "  <include ignore_missing=\"yes\">";
    appendEscaped(out, baseConfig);
    out += "</include>\n";
    // Strong binding: the web view takes a substitute for a named family only when it is bound
    // strongly; "accept" puts it after the family, so the family itself is still tried first.
    for (const FontStandIn& standIn : kStandIns) {
        out += "  <alias binding=\"strong\">";
        appendFamily(out, standIn.family);
        out += "<accept>";
        for (const std::string_view family : standIn.accepted) appendFamily(out, family);
        out += "</accept></alias>\n";
    }
    out += "</fontconfig>\n";
    return out;
}

}  // namespace kobrel
