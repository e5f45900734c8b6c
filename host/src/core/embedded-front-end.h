// The front end compiled into the executable. Defined by the source that host/tools generates
// at build time (target kobrel_generated); declared here so the start function can use it.
#pragma once

#include "app-context.h"
#include "asset-table.h"

namespace kobrel {

/// The embedded asset table with its CSP hashes (constant data; cheap to copy).
[[nodiscard]] AssetTable embeddedAssetTable();

/// The brand icon reduced to the window icon.
[[nodiscard]] const WindowIcon& embeddedWindowIcon();

/// The generated builder: assembleAppContext(assets, embeddedWindowIcon()). Runs on the start-up
/// thread; throws std::exception on failure.
[[nodiscard]] AppContext buildAppContext(AssetTable assets);

}  // namespace kobrel
