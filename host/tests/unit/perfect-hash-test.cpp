/*
 * Checks that layouts from buildPerfectHash put each path in the slot the lookup formula computes,
 * and that PerfectHashMap finds every stored path and rejects near misses. The parametrised test
 * builds a layout for 1, 2, 7, 40 and 300 paths and reorders the entries by slotOrder. It then
 * wraps them in a map and recomputes each slot by hand from sipHash13x128, keyed with 0 and the
 * layout's hashKey. The other tests pin the pair count for seven paths, the same key and order
 * across runs, the empty table, and 32-bit wraparound in slotFor.
 */
#include "perfect-hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "perfect-hash-builder.h"
#include "siphash.h"

namespace kobrel {
namespace {

struct Entry {
    std::string_view path;
};

// Returns the first `count` paths: the seven build-like names, padded with numbered chunk names
// past seven. The resize truncates below seven, so count 2 keeps "/index.html" and the first
// script.
std::vector<std::string> pathsOf(std::size_t count) {
    std::vector<std::string> paths = {"/index.html",
                                      "/assets/index-D159XQuN.js",
                                      "/assets/index-BvIxyIQX.css",
                                      "/assets/core-BX_dIN5Q.js",
                                      "/assets/app-CTQUaiJV.js",
                                      "/assets/index-DfRTHi6f.js",
                                      "/brand/kobrel-icon.png"};
    for (std::size_t i = paths.size(); i < count; ++i)
        paths.push_back("/assets/chunk-" + std::to_string(i) + ".js");
    paths.resize(count);
    return paths;
}

class PerfectHashLayouts : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PerfectHashLayouts, EveryPathSitsInTheSlotTheFormulaGives) {
    const std::vector<std::string> paths = pathsOf(GetParam());
    const assetgen::PerfectHashLayout layout = assetgen::buildPerfectHash(paths);
    ASSERT_EQ(layout.slotOrder.size(), paths.size());

    std::vector<Entry> entries;
    // slotOrder[slot] is an index into paths, so entries comes out in slot order, the order the
    // map is built over.
    for (std::size_t index : layout.slotOrder) entries.push_back({paths[index]});
    const PerfectHashMap<Entry> map{layout.hashKey, layout.displacements, entries};

    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The formula written out: g picks the pair, (d2 + f1*d1 + f2) mod n the slot.
        const Hash128 h = sipHash13x128(0, layout.hashKey, paths[i]);
        // g is the high 32 bits of the first hash word, f1 its low 32 bits, f2 the low 32 bits of
        // the second word.
        const auto g = static_cast<std::uint32_t>(h.first >> 32);
        const auto f1 = static_cast<std::uint32_t>(h.first);
        const auto f2 = static_cast<std::uint32_t>(h.second);
        const DisplacementPair pair = layout.displacements[g % layout.displacements.size()];
        // The sum is formed in uint32_t, so it wraps modulo 2^32 before the reduction modulo n.
        const std::uint32_t slot =
            static_cast<std::uint32_t>(pair.d2 + f1 * pair.d1 + f2) % paths.size();
        EXPECT_EQ(layout.slotOrder[slot], i) << paths[i];
        const Entry* found = map.find(paths[i]);
        ASSERT_NE(found, nullptr) << paths[i];
        EXPECT_EQ(found->path, paths[i]);
    }
    for (std::string_view absent :
         {"", "/", "/index.htm", "/INDEX.HTML", "index.html", "/index.html/", "/missing.js"}) {
        EXPECT_EQ(map.find(absent), nullptr) << absent;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PerfectHashLayouts, ::testing::Values(1, 2, 7, 40, 300));

TEST(PerfectHash, SevenPathsUseTwoDisplacementPairs) {
    // Seven paths at five per pair give ceil(7 / 5) = 2 pairs.
    EXPECT_EQ(assetgen::buildPerfectHash(pathsOf(7)).displacements.size(), 2u);
}

TEST(PerfectHash, LayoutIsReproducible) {
    const auto first = assetgen::buildPerfectHash(pathsOf(40));
    const auto second = assetgen::buildPerfectHash(pathsOf(40));
    // Two builds from the same paths must give the same key and slot order.
    EXPECT_EQ(first.hashKey, second.hashKey);
    EXPECT_EQ(first.slotOrder, second.slotOrder);
}

TEST(PerfectHash, EmptyTableAnswersAbsentForEveryPath) {
    const assetgen::PerfectHashLayout layout = assetgen::buildPerfectHash({});
    EXPECT_TRUE(layout.displacements.empty());
    // With no paths there is no displacement pair to pick, and find must return null for any path.
    const PerfectHashMap<Entry> map{layout.hashKey, layout.displacements, {}};
    for (std::string_view path : {"", "/", "/index.html"}) EXPECT_EQ(map.find(path), nullptr);
}

TEST(PerfectHash, SlotArithmeticWrapsAtThirtyTwoBits) {
    const PathHashes hashes{0, 0xffffffffu, 0x80000000u};
    const DisplacementPair pair{0xfffffffeu, 0x90000000u};
    // Taking the fields as g, f1, f2 and d1, d2, the expected value uses the same uint32_t
    // operations, so it wraps exactly as slotFor must before the mod 7.
    const std::uint32_t wrapped = 0x90000000u + 0xffffffffu * 0xfffffffeu + 0x80000000u;
    EXPECT_EQ(slotFor(hashes, pair, 7), wrapped % 7);
}

}  // namespace
}  // namespace kobrel
