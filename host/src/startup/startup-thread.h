// The short-lived thread on which the generated context is built, with a stack large enough for the
// builder's deep constant data.
#pragma once

#include <cstddef>
#include <functional>

#include "core/app-context.h"

namespace kobrel {

using ContextBuilder = std::function<AppContext(AssetTable)>;

inline constexpr std::size_t kStartupThreadStack = 8u * 1024u * 1024u;
/// Fits the 15 characters Linux keeps of a thread name.
inline constexpr const char* kStartupThreadName = "context-create";

/// Builds the context on a thread of its own and joins it at once. Ends the process with 101 when
/// the thread cannot be created or the builder fails: nothing can start without the context.
AppContext buildOnStartupThread(AssetTable assets, const ContextBuilder& build);

}  // namespace kobrel
