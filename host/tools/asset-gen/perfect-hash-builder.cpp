/*
 * Finds a reproducible perfect hash for a set of paths by hash-and-displace. buildPerfectHash
 * draws candidate keys from a SplitMix64 sequence with a fixed seed. tryKey hashes every path,
 * groups the paths into buckets by g and, largest bucket first, searches for pairs (d1, d2) that
 * send each bucket's paths to distinct free slots. The layout holds the key, one pair per bucket,
 * and for each slot the index of the path stored there.
 */
#include "perfect-hash-builder.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace kobrel::assetgen {
namespace {

// Average bucket size; five keeps the search fast and the pair list short.
constexpr std::size_t kPathsPerPair = 5;
// The number of keys tried before the build gives up.
constexpr int kKeyAttempts = 1000;

// Advances state by a fixed odd constant and mixes the result, so each call yields the next
// candidate key.
std::uint64_t splitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::optional<PerfectHashLayout> tryKey(std::uint64_t key, const std::vector<std::string>& paths) {
    const std::size_t n = paths.size();
    // Ceiling division: 7 paths give 2 pairs, 5 give 1.
    const std::size_t pairCount = (n + kPathsPerPair - 1) / kPathsPerPair;
    std::vector<PathHashes> hashes;
    hashes.reserve(n);
    for (const std::string& path : paths) hashes.push_back(hashPath(key, path));

    std::vector<std::vector<std::size_t>> buckets(pairCount);
    for (std::size_t i = 0; i < n; ++i) buckets[hashes[i].g % pairCount].push_back(i);
    std::vector<std::size_t> bucketOrder(pairCount);
    std::iota(bucketOrder.begin(), bucketOrder.end(), 0);
    // Big buckets are placed first, while most slots are still free. stable_sort keeps equal sizes
    // in bucket order, so the result repeats.
    std::stable_sort(bucketOrder.begin(), bucketOrder.end(), [&](std::size_t a, std::size_t b) {
        return buckets[a].size() > buckets[b].size();
    });

    constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    std::vector<std::size_t> slots(n, kEmpty);
    std::vector<DisplacementPair> pairs(pairCount);
    std::vector<std::uint32_t> tried;
    for (std::size_t bucketIndex : bucketOrder) {
        const auto& bucket = buckets[bucketIndex];
        // An empty bucket keeps the pair {0, 0}, which no stored path uses.
        if (bucket.empty()) continue;
        bool placed = false;
        // Up to n * n pairs are tried per bucket; if none fits, this key is abandoned.
        for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
            for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
                tried.clear();
                bool fits = true;
                for (std::size_t index : bucket) {
                    const std::uint32_t slot =
                        slotFor(hashes[index], {d1, d2}, static_cast<std::uint32_t>(n));
                    if (slots[slot] != kEmpty ||
                        std::find(tried.begin(), tried.end(), slot) != tried.end()) {
                        fits = false;
                        break;
                    }
                    tried.push_back(slot);
                }
                if (!fits) continue;
                // tried holds the slots in bucket order, so tried[k] belongs to bucket[k].
                for (std::size_t k = 0; k < bucket.size(); ++k) slots[tried[k]] = bucket[k];
                pairs[bucketIndex] = {d1, d2};
                placed = true;
            }
        }
        if (!placed) return std::nullopt;
    }
    // n paths went into n distinct slots, so every slot is filled.
    return PerfectHashLayout{key, std::move(pairs), std::move(slots)};
}

}  // namespace

PerfectHashLayout buildPerfectHash(const std::vector<std::string>& paths) {
    // An empty set yields a default layout with no pairs.
    if (paths.empty()) return {};
    std::uint64_t state = 0x6b6f6272656c0001ULL;  // fixed, so builds are reproducible
    for (int attempt = 0; attempt < kKeyAttempts; ++attempt) {
        if (auto layout = tryKey(splitMix64(state), paths)) return *std::move(layout);
    }
    throw std::runtime_error("no perfect-hash layout found for the front-end files");
}

}  // namespace kobrel::assetgen
