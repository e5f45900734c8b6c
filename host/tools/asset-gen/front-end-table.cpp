/*
 * Turns front-end files into the generated model, and that model back into a lookup table.
 * buildFrontEnd collects every URL path and hashes the inline scripts of ".html" pages. It lays
 * out two perfect-hash tables, one over all files and one over the pages, stores compressed files
 * and page hash lists in slot order, and scales the icon. OwnedAssetTable copies the generated
 * vectors, builds the entry arrays that the AssetTable views point into, and fills table_ last.
 */
#include "front-end-table.h"

#include "brotli-encode.h"
#include "csp-hashing.h"
#include "icon-scaler.h"

namespace kobrel::assetgen {

GeneratedFrontEnd buildFrontEnd(const std::vector<FrontEndFile>& files,
                                const std::vector<std::uint8_t>& iconPng) {
    GeneratedFrontEnd out;

    std::vector<std::string> paths;
    std::vector<GeneratedPage> pages;
    for (const FrontEndFile& file : files) {
        paths.push_back(file.urlPath);
        // Only ".html" paths become pages. Their positions in pages differ from those in files,
        // hence the separate layout over pagePaths.
        if (file.urlPath.ends_with(".html")) {
            GeneratedPage page{file.urlPath, {}};
            const std::string_view html(reinterpret_cast<const char*>(file.bytes.data()),
                                        file.bytes.size());
            for (const std::string& script : inlineScripts(html)) {
                page.scriptHashes.push_back(sha256Source(script));
            }
            pages.push_back(std::move(page));
        }
    }

    const PerfectHashLayout assetLayout = buildPerfectHash(paths);
    out.assetHashKey = assetLayout.hashKey;
    out.assetDisplacements = assetLayout.displacements;
    // slotOrder[k] is the file index stored in slot k, so assets ends up in slot order.
    for (std::size_t index : assetLayout.slotOrder) {
        const FrontEndFile& file = files[index];
        out.assets.push_back(
            GeneratedAsset{file.urlPath, brotliEncode(file.bytes), file.bytes.size()});
    }

    std::vector<std::string> pagePaths;
    for (const GeneratedPage& page : pages) pagePaths.push_back(page.path);
    const PerfectHashLayout pageLayout = buildPerfectHash(pagePaths);
    out.pageHashKey = pageLayout.hashKey;
    out.pageDisplacements = pageLayout.displacements;
    for (std::size_t index : pageLayout.slotOrder) out.pages.push_back(pages[index]);

    out.icon = scaleToWindowIcon(decodePng(iconPng));
    return out;
}

// Members are initialised in declaration order, so these owned copies exist before the body builds
// views of them.
OwnedAssetTable::OwnedAssetTable(const GeneratedFrontEnd& generated)
    : assets_(generated.assets),
      pages_(generated.pages),
      shared_(generated.sharedScriptHashes),
      assetPairs_(generated.assetDisplacements),
      pagePairs_(generated.pageDisplacements) {
    // The table points into these arrays, which is why they are members that live as long as
    // table_.
    for (const GeneratedAsset& asset : assets_) entries_.push_back({asset.path, asset.compressed});
    for (const std::string& hash : shared_) sharedHashes_.push_back({CspHashKind::script, hash});
    for (const GeneratedPage& page : pages_) {
        std::vector<CspHash> list;
        for (const std::string& hash : page.scriptHashes)
            list.push_back({CspHashKind::script, hash});
        // All page lists are pushed in this loop, before pageEntries_ is built from them; pushing
        // later could move the lists that those entries refer to.
        pageHashLists_.push_back(std::move(list));
    }
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pageEntries_.push_back({pages_[i].path, pageHashLists_[i]});
    }
    // Assigned last, once every array it refers to is in its final place.
    table_.assets = {generated.assetHashKey, assetPairs_, entries_};
    table_.csp.shared = sharedHashes_;
    table_.csp.perPage = {generated.pageHashKey, pagePairs_, pageEntries_};
}

}  // namespace kobrel::assetgen
