#pragma once

#include <string>
#include <string_view>

namespace kobrel::service {

// Secrets from libsodium's CSPRNG.

// 32 random bytes as 64 hexadecimal digits.
std::string randomToken();
// Six decimal digits, uniformly drawn.
std::string randomSixDigitCode();
// A digest of a secret, for storing: tokens and codes are kept only as digests.
std::string secretDigest(std::string_view secret, std::string_view key = {});
// A random key of the right size for secretDigest.
std::string randomDigestKey();

}  // namespace kobrel::service
