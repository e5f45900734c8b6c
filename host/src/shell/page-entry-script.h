// The page-side half of the command bridge, injected at document start into the shell's own pages.
#pragma once

#include <string>
#include <string_view>

namespace kobrel::shell {

/// Name of the script message handler that carries page commands to the host.
inline constexpr std::string_view kBridgeHandlerName = "kobrel";
/// Global under which the page finds `invoke(command, args)`.
inline constexpr std::string_view kPageEntryGlobal = "__KOBREL_HOST__";

/// Script that defines a frozen `window.__KOBREL_HOST__.invoke(command, args)`; it stamps every
/// message with `invocationKey` and turns the host's answer into a resolved value or a rejected
/// Error. The key stays inside the script's closure, out of reach of other page code.
std::string pageEntryScript(std::string_view invocationKey);

}  // namespace kobrel::shell
