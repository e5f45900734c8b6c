/*
 * Draws secrets from libsodium's random generator and turns bytes into lowercase hexadecimal text.
 */
#include "auth/secure-random.hpp"

#include <sodium.h>

#include <array>
#include <cstdio>

namespace kobrel::service {

namespace {

std::string toHex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex writes two digits per byte plus a terminating NUL, which pop_back then
    // removes.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

}  // namespace

std::string randomToken() {
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return toHex(bytes.data(), bytes.size());
}

std::string randomSixDigitCode() {
    char text[8];
    // randombytes_uniform gives 0 to 999999 without modulo bias, and %06u pads with zeros, so 4217
    // becomes 004217.
    std::snprintf(text, sizeof text, "%06u", static_cast<unsigned>(randombytes_uniform(1'000'000)));
    return std::string(text, 6);
}

std::string secretDigest(std::string_view secret, std::string_view key) {
    std::array<unsigned char, crypto_generichash_BYTES> digest{};
    // With an empty key a null key pointer is passed and the digest is unkeyed.
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                       key.empty() ? nullptr : reinterpret_cast<const unsigned char*>(key.data()),
                       key.size());
    return toHex(digest.data(), digest.size());
}

std::string randomDigestKey() {
    std::string key(crypto_generichash_KEYBYTES, '\0');
    // The key is raw bytes, not hex, and may contain NUL characters.
    randombytes_buf(key.data(), key.size());
    return key;
}

}  // namespace kobrel::service
