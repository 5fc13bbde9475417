#pragma once
// hatchway-pack --watch: packs, then packs again whenever a file under the resources folder or
// the layout changes, each time into a new content version "<version>.<n>" (n one above the
// highest already in the output), and says what changed. Bundles are named by content, so a
// player fetches only the bundles that changed. A pack that fails (a layout half saved) is
// reported and the watch goes on.
#include <atomic>
#include <cstdio>

#include "pack/pack.h"

namespace hatchway {

// Runs until stop is set; returns 0, or 1 when the folders cannot be watched.
int WatchAndPack(PackOptions options, const std::atomic<bool>& stop, const PackProgressFn& progress,
                 std::FILE* out = stdout);

// The content version a watch packs into next: "<base>.<n>" with n one above the highest that
// out/content/res holds a manifest of, or 1.
std::string NextWatchVersion(const std::filesystem::path& out, const std::string& base);

}  // namespace hatchway
