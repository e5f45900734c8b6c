#include "source-emitter.h"

#include <cstdio>
#include <sstream>

namespace kobrel::assetgen {
namespace {

// A C++ string literal; octal escapes, since a hex escape would swallow following hex digits.
std::string literal(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f || c == '?') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void writeBytes(std::ostringstream& out, std::span<const std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        line += "0x";
        line += kHex[bytes[i] >> 4];
        line += kHex[bytes[i] & 0xf];
        line += ',';
        if (i % 24 == 23 || i + 1 == bytes.size()) {
            out << "    " << line << '\n';
            line.clear();
        }
    }
}

void writePairs(std::ostringstream& out, std::string_view name,
                const std::vector<DisplacementPair>& pairs) {
    if (pairs.empty()) return;
    out << "constexpr DisplacementPair " << name << "[] = {\n";
    for (const DisplacementPair& pair : pairs) {
        out << "    {" << pair.d1 << "u, " << pair.d2 << "u},\n";
    }
    out << "};\n\n";
}

std::string spanOf(bool present, std::string_view name) {
    return present ? std::string(name) : std::string("{}");
}

}  // namespace

std::string emitSource(const GeneratedFrontEnd& frontEnd, std::string_view origin) {
    std::ostringstream out;
    out << "// Generated at build time by kobrel-asset-gen from " << origin << ". Do not edit.\n"
        << "#include \"embedded-front-end.h\"\n\n"
        << "namespace kobrel {\nnamespace {\n\n";

    for (std::size_t i = 0; i < frontEnd.assets.size(); ++i) {
        const GeneratedAsset& asset = frontEnd.assets[i];
        out << "// " << asset.path << ": " << asset.fileSize << " bytes, stored "
            << asset.compressed.size() << "\n";
        out << "constexpr std::uint8_t kAsset" << i << "[] = {\n";
        writeBytes(out, asset.compressed);
        out << "};\n\n";
    }
    if (!frontEnd.assets.empty()) {
        out << "constexpr EmbeddedAsset kAssets[] = {\n";
        for (std::size_t i = 0; i < frontEnd.assets.size(); ++i) {
            out << "    {" << literal(frontEnd.assets[i].path) << ", kAsset" << i << "},\n";
        }
        out << "};\n\n";
    }
    writePairs(out, "kAssetDisplacements", frontEnd.assetDisplacements);

    if (!frontEnd.sharedScriptHashes.empty()) {
        out << "constexpr CspHash kSharedHashes[] = {\n";
        for (const std::string& hash : frontEnd.sharedScriptHashes) {
            out << "    {CspHashKind::script, " << literal(hash) << "},\n";
        }
        out << "};\n\n";
    }
    for (std::size_t i = 0; i < frontEnd.pages.size(); ++i) {
        if (frontEnd.pages[i].scriptHashes.empty()) continue;
        out << "constexpr CspHash kPageHashes" << i << "[] = {\n";
        for (const std::string& hash : frontEnd.pages[i].scriptHashes) {
            out << "    {CspHashKind::script, " << literal(hash) << "},\n";
        }
        out << "};\n\n";
    }
    if (!frontEnd.pages.empty()) {
        out << "constexpr PageHashes kPages[] = {\n";
        for (std::size_t i = 0; i < frontEnd.pages.size(); ++i) {
            out << "    {" << literal(frontEnd.pages[i].path) << ", "
                << spanOf(!frontEnd.pages[i].scriptHashes.empty(),
                          "kPageHashes" + std::to_string(i))
                << "},\n";
        }
        out << "};\n\n";
    }
    writePairs(out, "kPageDisplacements", frontEnd.pageDisplacements);

    out << "constexpr WindowIcon kWindowIcon{{\n";
    writeBytes(out, frontEnd.icon);
    out << "}};\n\n";

    out << "}  // namespace\n\n"
        << "AssetTable embeddedAssetTable() {\n"
        << "    AssetTable table;\n"
        << "    table.assets = {" << frontEnd.assetHashKey << "ull, "
        << spanOf(!frontEnd.assetDisplacements.empty(), "kAssetDisplacements") << ", "
        << spanOf(!frontEnd.assets.empty(), "kAssets") << "};\n"
        << "    table.csp.shared = "
        << spanOf(!frontEnd.sharedScriptHashes.empty(), "kSharedHashes") << ";\n"
        << "    table.csp.perPage = {" << frontEnd.pageHashKey << "ull, "
        << spanOf(!frontEnd.pageDisplacements.empty(), "kPageDisplacements") << ", "
        << spanOf(!frontEnd.pages.empty(), "kPages") << "};\n"
        << "    return table;\n"
        << "}\n\n"
        << "const WindowIcon& embeddedWindowIcon() { return kWindowIcon; }\n\n"
        << "AppContext buildAppContext(AssetTable assets) {\n"
        << "    return assembleAppContext(assets, embeddedWindowIcon());\n"
        << "}\n\n"
        << "}  // namespace kobrel\n";
    return out.str();
}

}  // namespace kobrel::assetgen
