// Where a page came from, decided by the host from the address the view shows, never from anything
// the page says about itself.
#pragma once

#include <string>
#include <string_view>

#include "core/local-origin.h"

namespace kobrel::shell {

inline constexpr std::string_view kLocalHost = "localhost";

/// True for addresses on the shell's own origin: scheme "kobrel", host "localhost", no port, no
/// user.
bool isLocalPageUri(std::string_view uri);

/// `page` resolved against the local origin ("index.html" -> "kobrel://localhost/index.html").
std::string localPageUri(std::string_view page);

}  // namespace kobrel::shell
