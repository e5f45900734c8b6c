/*
 * Loads the fixed-size secret kept in dataDir/code-key, creating it when the file is missing or
 * replacing it when its size is wrong. readKey opens without following symlinks, rejects anything
 * but a regular file, narrows loose permissions to 0600 and reads at most one byte past the key
 * length. writeNewKey writes a fresh key to a temporary file and then links or renames it into
 * place. loadOrCreateCodeKey alternates reading and writing, so the key it returns is always one
 * read back from the file.
 */
#include "auth/code-key.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "auth/secure-random.hpp"

namespace kobrel::service {

namespace {

// The key length of libsodium's generic hash, 32 bytes.
constexpr std::size_t kKeyBytes = crypto_generichash_KEYBYTES;

// Closes the descriptor at scope exit; a negative value from a failed open is left alone.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file) {
    // errno is saved first, since building the message can change it.
    const int error = errno;
    throw std::runtime_error(what + " " + file.string() + ": " + std::strerror(error));
}

enum class KeyState { Missing, Damaged };

// The key when the file holds one; otherwise whether the file is missing or damaged.
std::optional<std::string> readKey(const std::filesystem::path& file, KeyState& state) {
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        // Errors other than ENOENT, such as a symlink refused by O_NOFOLLOW, throw instead of
        // counting as missing.
        if (errno != ENOENT) fail("cannot open", file);
        state = KeyState::Missing;
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) fail("cannot inspect", file);
    if (!S_ISREG(info.st_mode)) throw std::runtime_error(file.string() + " is not a file");
    // Only group or other permission bits trigger the chmod.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd.get(), 0600) != 0)
        fail("cannot make private", file);

    // One byte longer than a key, so an oversized file reads as 33 bytes and counts as damaged.
    std::array<char, kKeyBytes + 1> buffer{};
    std::size_t size = 0;
    while (size < buffer.size()) {
        const ssize_t n = ::read(fd.get(), buffer.data() + size, buffer.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("cannot read", file);
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    std::optional<std::string> key;
    if (size == kKeyBytes) key.emplace(buffer.data(), size);
    // Wipes the stack copy; the key survives only in the returned string.
    sodium_memzero(buffer.data(), buffer.size());
    if (!key) state = KeyState::Damaged;
    return key;
}

// Writes a new key into a private file of its own first, so that no reader ever sees half a key,
// then puts it in place: beside a missing file with link(), which fails when another process got
// there first, over a damaged one with rename().
void writeNewKey(const std::filesystem::path& file, KeyState state) {
    std::string pending = file.string() + ".XXXXXX";
    const FileDescriptor fd(::mkostemp(pending.data(), O_CLOEXEC));  // mode 0600
    if (fd.get() < 0) fail("cannot create", file.parent_path());
    std::string key = randomDigestKey();
    const bool written =
        ::write(fd.get(), key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
        ::fsync(fd.get()) == 0;
    sodium_memzero(key.data(), key.size());
    if (!written) {
        ::unlink(pending.c_str());
        fail("cannot write", file);
    }
    if (state == KeyState::Missing) {
        // EEXIST counts as success: another process placed its key first, and the next round reads
        // that key.
        const bool linked = ::link(pending.c_str(), file.c_str()) == 0 || errno == EEXIST;
        ::unlink(pending.c_str());
        if (!linked) fail("cannot create", file);
    } else if (::rename(pending.c_str(), file.c_str()) != 0) {
        ::unlink(pending.c_str());
        fail("cannot replace", file);
    }
}

}  // namespace

std::string loadOrCreateCodeKey(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / "code-key";
    // Three rounds of read then write, so a key another process writes meanwhile is read back
    // instead of being overwritten.
    for (int attempt = 0; attempt < 3; ++attempt) {
        KeyState state = KeyState::Missing;
        if (std::optional<std::string> key = readKey(file, state)) return *key;
        writeNewKey(file, state);
    }
    throw std::runtime_error("cannot settle on a code key in " + file.string());
}

}  // namespace kobrel::service
