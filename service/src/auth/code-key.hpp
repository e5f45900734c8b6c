#pragma once

#include <filesystem>
#include <string>

namespace kobrel::service {

// The secret that keys the digests of verification codes, kept in `dataDir/code-key` beside the
// database so that a code sent before a restart still checks after it. The file is created
// private to its owner (0600) and tightened to that if it was looser; a file of the wrong size is
// replaced. Throws std::runtime_error (naming the file, never its content) when it cannot be
// read or written.
std::string loadOrCreateCodeKey(const std::filesystem::path& dataDir);

}  // namespace kobrel::service
