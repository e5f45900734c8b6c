/*
 * Implements the SipHash family over four 64-bit state words. The key is mixed with the four fixed
 * SipHash constants, and each 8-byte little-endian block goes through compressionRounds rounds. A
 * final block carries the tail bytes and the length, and finalizationRounds rounds produce the
 * output. The 128-bit form flips extra bits and runs a second finalization for the second half.
 * sipHash13x128 fixes the family at 1 and 3 with wide output.
 */
#include "siphash.h"

#include <bit>

namespace kobrel {
namespace {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }
    void rounds(unsigned n) {
        for (unsigned i = 0; i < n; ++i) round();
    }
    [[nodiscard]] std::uint64_t fold() const { return v0 ^ v1 ^ v2 ^ v3; }
};

std::uint64_t loadLittleEndian(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t word = 0;
    // Byte i fills bits 8i to 8i+7, so {0x01, 0x02} reads as 0x0201 on any host; a count of 0
    // gives 0.
    for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
    return word;
}

}  // namespace

Hash128 sipHash(unsigned compressionRounds, unsigned finalizationRounds, bool wideOutput,
                std::uint64_t key0, std::uint64_t key1, std::span<const std::uint8_t> data) {
    SipState s{key0 ^ 0x736f6d6570736575ULL, key1 ^ 0x646f72616e646f6dULL,
               key0 ^ 0x6c7967656e657261ULL, key1 ^ 0x7465646279746573ULL};
    if (wideOutput) s.v1 ^= 0xee;

    const std::size_t fullWords = data.size() / 8;
    for (std::size_t i = 0; i < fullWords; ++i) {
        const std::uint64_t m = loadLittleEndian(data.data() + 8 * i, 8);
        s.v3 ^= m;
        s.rounds(compressionRounds);
        s.v0 ^= m;
    }
    const std::size_t tail = data.size() % 8;
    // Only the length's low byte is kept, in the top byte: 11 bytes give one full block, then 3
    // tail bytes under 0x0B in the top byte. A multiple of 8 still gets this block, with an empty
    // tail.
    const std::uint64_t last = (std::uint64_t{data.size() & 0xff} << 56) |
                               loadLittleEndian(data.data() + 8 * fullWords, tail);
    s.v3 ^= last;
    s.rounds(compressionRounds);
    s.v0 ^= last;

    s.v2 ^= wideOutput ? 0xee : 0xff;
    s.rounds(finalizationRounds);
    Hash128 out{s.fold(), 0};
    if (wideOutput) {
        s.v1 ^= 0xdd;
        s.rounds(finalizationRounds);
        out.second = s.fold();
    }
    return out;
}

Hash128 sipHash13x128(std::uint64_t key0, std::uint64_t key1, std::span<const std::uint8_t> data) {
    return sipHash(1, 3, true, key0, key1, data);
}

Hash128 sipHash13x128(std::uint64_t key0, std::uint64_t key1, std::string_view data) {
    // The characters are reinterpreted as bytes, so both overloads hash identical bytes.
    return sipHash13x128(
        key0, key1, std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

}  // namespace kobrel
