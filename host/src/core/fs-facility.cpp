#include "fs-facility.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "glob-pattern.h"

namespace kobrel {
namespace {

namespace fs = std::filesystem;

std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool segmentsMatch(const std::vector<std::string_view>& pattern, std::size_t p,
                   const std::vector<std::string_view>& path, std::size_t s) {
    if (p == pattern.size()) return s == path.size();
    if (pattern[p] == "**") {
        for (std::size_t k = s; k <= path.size(); ++k) {
            if (segmentsMatch(pattern, p + 1, path, k)) return true;
        }
        return false;
    }
    if (s == path.size()) return false;
    return GlobPattern(std::string(pattern[p])).matches(path[s]) &&
           segmentsMatch(pattern, p + 1, path, s + 1);
}

bool anyMatches(const std::vector<nlohmann::json>& values, std::string_view path) {
    for (const nlohmann::json& value : values) {
        if (!value.is_object() || !value.contains("path") || !value["path"].is_string()) continue;
        const std::string pattern = value["path"].get<std::string>();
        // A base-directory variable that was not expanded names no real directory.
        if (pattern.find('$') != std::string::npos) continue;
        if (!pattern.starts_with('/')) continue;
        if (segmentsMatch(segments(pattern), 0, segments(path), 0)) return true;
    }
    return false;
}

std::string forbidden(std::string_view path) { return "forbidden path: " + std::string(path); }

nlohmann::json readDirectory(const fs::path& path) {
    nlohmann::json entries = nlohmann::json::array();
    for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        // An entry whose kind cannot be told (a link that loops, or leads where this process may
        // not look) is listed as neither folder nor file, rather than failing the whole listing.
        std::error_code untold;
        entries.push_back({{"name", entry.path().filename().string()},
                           {"isDirectory", entry.is_directory(untold)},
                           {"isFile", entry.is_regular_file(untold)},
                           {"isSymlink", entry.is_symlink(untold)}});
    }
    return entries;
}

class OpenFile {
  public:
    explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { ::close(descriptor_); }
    [[nodiscard]] int descriptor() const { return descriptor_; }

  private:
    int descriptor_;
};

// Only a regular file is read. A FIFO would hold the command, and the window with it, until some
// writer came and went, and a device such as /dev/zero never ends and is read until memory runs
// out. Opening without blocking and judging what was opened leaves no moment in which the path
// could be swapped for one of those.
std::string readText(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) throw std::runtime_error("failed to open file at path: " + path.string());
    const OpenFile file(descriptor);
    struct stat status {};
    if (::fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) {
        throw std::runtime_error("failed to open file at path: " + path.string() +
                                 ": not a regular file");
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(status.st_size));
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t got = ::read(file.descriptor(), buffer.data(), buffer.size());
        if (got == 0) return text;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(),
                                    "failed to read file at path: " + path.string());
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace

bool scopeAdmits(const FacilityScope& scope, std::string_view path) {
    return anyMatches(scope.allow, path) && !anyMatches(scope.deny, path);
}

bool FsFacility::handle(std::string_view command, const nlohmann::json& args,
                        const CommandContext& context, Reply reply) {
    const bool takesPath = command == "exists" || command == "mkdir" || command == "read_dir" ||
                           command == "read_file" || command == "read_text_file" ||
                           command == "read_text_file_lines";
    if (command == "read_text_file_lines_next") {
        // Lines are only handed out through a reader opened by read_text_file_lines, and no
        // reader is ever kept open.
        reply.fail("no open line reader for this resource id");
        return true;
    }
    if (!takesPath) return false;

    if (!args.is_object() || !args.contains("path") || !args["path"].is_string()) {
        reply.fail("invalid args for command " + std::string(command) +
                   ": missing required text \"path\"");
        return true;
    }
    const std::string requested = args["path"].get<std::string>();
    // The system takes a path only up to its first NUL: "/app/private\0x" would be judged as a
    // name that no deny entry holds, and then create or open "/app/private" itself.
    if (requested.find('\0') != std::string::npos) {
        reply.fail(forbidden(requested));
        return true;
    }
    // Judge the path the operation would really touch: absolute, with "." and ".." resolved, and
    // with the symbolic links on its way followed, as the system will follow them. A link inside
    // the scope may lead anywhere, into a denied folder too, so the place it leads to must be
    // admitted as well as the path that was asked for.
    const fs::path normal = fs::path(requested).lexically_normal();
    if (!normal.is_absolute() || !scopeAdmits(context.scope, normal.generic_string())) {
        reply.fail(forbidden(requested));
        return true;
    }
    std::error_code unresolved;
    const fs::path reached = fs::weakly_canonical(normal, unresolved);
    if (unresolved || !scopeAdmits(context.scope, reached.generic_string())) {
        reply.fail(forbidden(requested));
        return true;
    }

    std::error_code error;
    if (command == "exists") {
        reply.ok(fs::exists(normal, error));
    } else if (command == "mkdir") {
        const bool recursive =
            args.value("options", nlohmann::json::object()).value("recursive", false);
        if (recursive) {
            fs::create_directories(normal, error);
        } else {
            fs::create_directory(normal, error);
        }
        if (error) {
            reply.fail(error.message());
        } else {
            reply.ok(nullptr);
        }
    } else if (command == "read_dir") {
        reply.ok(readDirectory(normal));
    } else if (command == "read_file") {
        const std::string bytes = readText(normal);
        reply.ok(nlohmann::json(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    } else {  // read_text_file, read_text_file_lines
        reply.ok(readText(normal));
    }
    return true;
}

}  // namespace kobrel
