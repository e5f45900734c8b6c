#pragma once

#include <string>
#include <string_view>

namespace kobrel::service {

// Argon2id through libsodium. The cost is a setting so that the test suite can hash quickly;
// the service itself always uses the interactive cost.
enum class PasswordHashCost { Interactive, TestOnlyMinimal };

class PasswordHasher {
  public:
    explicit PasswordHasher(PasswordHashCost cost = PasswordHashCost::Interactive);

    // The encoded hash (algorithm, parameters, salt and digest in one text).
    std::string hash(std::string_view password) const;
    bool verify(std::string_view encoded, std::string_view password) const;
    // Spends the time of a verification, so that an unknown address answers no faster than a
    // wrong password.
    void verifyDummy(std::string_view password) const;

  private:
    unsigned long long opsLimit_;
    std::size_t memLimit_;
    std::string dummyHash_;
};

}  // namespace kobrel::service
