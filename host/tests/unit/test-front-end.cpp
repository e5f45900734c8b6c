/*
 * Builds small in-memory front ends for the unit tests. It runs the generator's buildFrontEnd over
 * a file list and wraps the result in an OwnedAssetTable, whose table has the layout the
 * executable looks up.
 */
#include "test-front-end.h"

namespace kobrel::testing {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> iconPng() { return assetgen::readFileBytes(KOBREL_TEST_ICON); }

TestFrontEnd makeFrontEnd(const FileList& files) {
    std::vector<assetgen::FrontEndFile> frontEnd;
    // The source path stays empty because the bytes are already in memory.
    for (const auto& [path, bytes] : files) frontEnd.push_back({path, {}, bytes});
    TestFrontEnd out;
    out.generated = assetgen::buildFrontEnd(frontEnd, iconPng());
    // Kept on the heap so the table's views stay with their owner when TestFrontEnd is moved;
    // OwnedAssetTable cannot be copied.
    out.owned = std::make_unique<assetgen::OwnedAssetTable>(out.generated);
    return out;
}

FileList typicalFiles() {
    return {
        {"/index.html",
         bytesOf("<!doctype html>\n<html><head><script type=\"module\" crossorigin "
                 "src=\"/assets/index-D159XQuN.js\"></script></head><body></body></html>\n")},
        {"/assets/index-D159XQuN.js", bytesOf("export const answer = 42;\n")},
        {"/assets/index-BvIxyIQX.css", bytesOf("body { background: #071018; }\n")},
        {"/brand/kobrel-icon.png", iconPng()},
    };
}

}  // namespace kobrel::testing
