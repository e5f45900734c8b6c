#include "siphash.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace kobrel {
namespace {

// The reference vectors use the key 00 01 .. 0f and the messages 00, 00 01, ... of growing
// length; the key words are that key read little-endian.
constexpr std::uint64_t kReferenceKey0 = 0x0706050403020100ULL;
constexpr std::uint64_t kReferenceKey1 = 0x0f0e0d0c0b0a0908ULL;

std::vector<std::uint8_t> counting(std::size_t length) {
    std::vector<std::uint8_t> message(length);
    std::iota(message.begin(), message.end(), std::uint8_t{0});
    return message;
}

// The same code computes the published members of the family, which pins down the round
// function, the padding and the 128-bit finalisation that SipHash-1-3-128 shares with them.
TEST(SipHash, MatchesPublishedVectorsOfTheFamily) {
    EXPECT_EQ(sipHash(2, 4, false, kReferenceKey0, kReferenceKey1, counting(0)).first,
              0x726fdb47dd0e0e31ULL);
    EXPECT_EQ(sipHash(2, 4, false, kReferenceKey0, kReferenceKey1, counting(63)).first,
              0x958a324ceb064572ULL);
    // SipHash-2-4-128 of the empty message: a3 81 7f 04 ba 25 a8 e6 6d f6 72 14 c7 55 02 93.
    const Hash128 wide = sipHash(2, 4, true, kReferenceKey0, kReferenceKey1, counting(0));
    EXPECT_EQ(wide.first, 0xe6a825ba047f81a3ULL);
    EXPECT_EQ(wide.second, 0x930255c71472f66dULL);
    EXPECT_EQ(sipHash(1, 3, false, 0, 0, {}).first, 0xd1fba762150c532cULL);
    const std::string_view word = "siphash";
    EXPECT_EQ(sipHash(1, 3, false, 0, 0,
                      {reinterpret_cast<const std::uint8_t*>(word.data()), word.size()})
                  .first,
              0x8264ceeccb16bcbeULL);
}

struct Vector128 {
    std::size_t length;
    std::uint64_t first;
    std::uint64_t second;
};

void PrintTo(const Vector128& v, std::ostream* out) { *out << "length " << v.length; }

class SipHash13x128Vectors : public ::testing::TestWithParam<Vector128> {};

// Lengths around the 8-byte block boundary, from an independent implementation of the reference
// algorithm.
TEST_P(SipHash13x128Vectors, MatchesReference) {
    const Vector128& v = GetParam();
    EXPECT_EQ(sipHash13x128(kReferenceKey0, kReferenceKey1, counting(v.length)),
              (Hash128{v.first, v.second}));
}

INSTANTIATE_TEST_SUITE_P(
    ReferenceKey, SipHash13x128Vectors,
    ::testing::Values(Vector128{0, 0xbea58827b2bc7ee7ULL, 0x013030dd6adb62fdULL},
                      Vector128{1, 0xa8edd36004376ffcULL, 0x63f02f2bcc73055eULL},
                      Vector128{7, 0xc3e0aaf223b98410ULL, 0x77ab4808c82e2fa6ULL},
                      Vector128{8, 0xb4dae3d5e1fe12aaULL, 0x99c7f935ab164f72ULL},
                      Vector128{15, 0x6c52bdb205557ec1ULL, 0x09017e1eeccd2129ULL},
                      Vector128{16, 0xeb8e511557d9a8d0ULL, 0x93179e3df8b013b5ULL},
                      Vector128{63, 0x6f42fe4ee300584cULL, 0xad6052a70a6b9f07ULL}));

TEST(SipHash, PathsAreHashedWithKeyWordZeroFirst) {
    // As the asset lookup keys it: first word 0, second word the table's hash key.
    EXPECT_EQ(sipHash13x128(0, 0x1234567890abcdefULL, std::string_view("/index.html")),
              (Hash128{0x1b4cf00bf04a2596ULL, 0x4eb4727a417920dcULL}));
    EXPECT_EQ(
        sipHash13x128(0, 0x1234567890abcdefULL, std::string_view("/assets/index-D159XQuN.js")),
        (Hash128{0xab8f3f3f21a9a6fbULL, 0x5fcea5d215152e94ULL}));
}

}  // namespace
}  // namespace kobrel
