/*
 * Hashes and verifies passwords with libsodium's crypto_pwhash string functions at the cost chosen
 * in the constructor, and lets at most four hash or verify calls run at once through one shared
 * semaphore.
 */
#include "auth/password-hash.hpp"

#include <sodium.h>

#include <semaphore>
#include <stdexcept>

namespace kobrel::service {

namespace {

// Each interactive hash takes 64 MiB; a burst of sign-ins waits rather than exhausting memory.
std::counting_semaphore<4>& hashingSlots() {
    static std::counting_semaphore<4> slots(4);
    return slots;
}

struct SlotGuard {
    // Blocks until a slot is free; the destructor returns it even when the call throws, and
    // copying is deleted so the slot is released exactly once.
    SlotGuard() { hashingSlots().acquire(); }
    ~SlotGuard() { hashingSlots().release(); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;
};

}  // namespace

PasswordHasher::PasswordHasher(PasswordHashCost cost) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    if (cost == PasswordHashCost::Interactive) {
        opsLimit_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        memLimit_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    } else {
        opsLimit_ = crypto_pwhash_OPSLIMIT_MIN;
        memLimit_ = crypto_pwhash_MEMLIMIT_MIN;
    }
    // Hashed once at construction with the same cost, so verifyDummy takes about as long as a real
    // verification.
    dummyHash_ = hash("kobrel-timing-equaliser");
}

std::string PasswordHasher::hash(std::string_view password) const {
    SlotGuard slot;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), opsLimit_, memLimit_) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return std::string(out);
}

bool PasswordHasher::verify(std::string_view encoded, std::string_view password) const {
    SlotGuard slot;
    // The copy supplies the terminating NUL that crypto_pwhash_str_verify reads and that a
    // string_view need not have.
    const std::string terminated(encoded);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyDummy(std::string_view password) const {
    (void)verify(dummyHash_, password);
}

}  // namespace kobrel::service
