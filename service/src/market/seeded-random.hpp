#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

namespace kobrel::service {

// A small deterministic generator (SplitMix64). Each instrument and each minute day draws from
// its own stream, derived from the market seed and its key, so data never depends on the order
// in which it is asked for.
class SeededRandom {
  public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }

    // Uniform integer in [low, high].
    std::int64_t between(std::int64_t low, std::int64_t high) {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<std::int64_t>(next() % span);
    }

    bool chance(double probability) { return uniform() < probability; }

    // Standard normal by Box–Muller (one value per call keeps the stream simple).
    double normal() {
        double u = uniform();
        if (u < 1e-300) u = 1e-300;
        const double v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

  private:
    std::uint64_t state_;
};

// FNV-1a of a key mixed with a seed: the start of a stream.
inline std::uint64_t streamSeed(std::uint64_t seed, std::string_view key, std::uint64_t salt = 0) {
    std::uint64_t hash = 0xCBF29CE484222325ULL ^ seed;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ULL;
    }
    hash ^= salt * 0x9E3779B97F4A7C15ULL;
    SeededRandom mixer(hash);
    return mixer.next();
}

}  // namespace kobrel::service
