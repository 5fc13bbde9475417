/*
 * Packs once, then again after each batch of changes under the resources folder or to the layout
 * file. WatchAndPack sets up TreeWatch before the first pack, so changes made while packing wait
 * in the inotify queue for the next Wait. Each later pack tries a new numbered version from
 * NextWatchVersion and is compared with the last one written. A failed or needless pack falls back
 * to that version, and the loop goes on until stop is set.
 */
#include "pack/watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "pack/pack_error.h"

namespace hatchway {
namespace fs = std::filesystem;

namespace {

// Writing is reported when the file is closed, not at each write. IN_CREATE is also what reveals
// new folders, which need a watch of their own.
constexpr std::uint32_t kEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_ATTRIB;

// One inotify instance over the resources tree (every folder of it) and the layout's folder.
class TreeWatch {
 public:
  // The descriptor is non-blocking because Read drains it until a read finds nothing; a blocking
  // one would hang there.
  TreeWatch(const fs::path& resources, const fs::path& layout)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), resources_(resources), layout_(layout) {
    if (fd_ < 0) throw PackError("cannot watch: inotify: " + std::error_code(errno, std::generic_category()).message());
    AddTree(resources_);
    // The folder is watched, not the layout file, because an editor may save by renaming a new
    // file over the old one, and a watch on the file would stay with the old one. A bare file name
    // has an empty parent, hence ".".
    layoutFolder_ = Add(layout_.parent_path().empty() ? "." : layout_.parent_path());
  }
  ~TreeWatch() { ::close(fd_); }
  TreeWatch(const TreeWatch&) = delete;
  TreeWatch& operator=(const TreeWatch&) = delete;

  // Waits up to timeout for changes, then for a quiet moment (an editor saves in several steps);
  // the changed paths, relative to the resources folder or the layout's name.
  std::set<std::string> Wait(std::chrono::milliseconds timeout) {
    std::set<std::string> changed;
    pollfd p{fd_, POLLIN, 0};
    // A timeout and an interrupted poll both give an empty set, and the caller then looks at stop
    // again.
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return changed;
    // Each read starts the 40 ms wait anew: changes at 0, 30 and 60 ms come back as one batch at
    // about 100 ms.
    do Read(changed);
    while (::poll(&p, 1, 40) > 0);
    return changed;
  }

 private:
  int Add(const fs::path& folder) {
    const int wd = inotify_add_watch(fd_, folder.c_str(), kEvents);
    if (wd < 0) throw PackError(folder.string() + ": cannot watch: " + std::error_code(errno, std::generic_category()).message());
    // A folder watched twice (the layout beside the resources) keeps its path in the tree.
    folders_.try_emplace(wd, folder);
    return wd;
  }

  // inotify does not cover subfolders, so each gets a watch. The root is watched before it is
  // scanned: a subfolder made in between raises an event instead of being missed.
  void AddTree(const fs::path& root) {
    Add(root);
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_directory(ec)) Add(it->path());
    }
  }

  void Read(std::set<std::string>& changed) {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        // Events vary in length: 16 bytes of header plus len bytes of padded name. Advancing here,
        // before the tests, keeps each continue from reading the same event again.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        const auto folder = folders_.find(e->wd);
        // An event without a name concerns the watched folder itself.
        if (folder == folders_.end() || e->len == 0) continue;
        if (e->wd == layoutFolder_ && layout_.filename() == e->name) {
          changed.insert(layout_.filename().string());
          continue;
        }
        const fs::path path = folder->second / e->name;
        // With resources at res, a.png in res/ui becomes ui/a.png. Neighbours of the layout
        // outside the tree come out starting with ".." and are dropped, as is the resources folder
        // itself.
        const fs::path relative = path.lexically_relative(resources_);
        if (relative.empty() || relative == "." || *relative.begin() == "..") continue;
        if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO))) {
          std::error_code ec;
          // The folder may be gone again by now. Files put in it before its watch existed raise no
          // event, but the folder's own path below still triggers a pack.
          if (fs::is_directory(path, ec)) AddTree(path);
        }
        changed.insert(relative.generic_string());
      }
    }
  }

  int fd_;
  fs::path resources_, layout_;
  int layoutFolder_ = -1;
  std::map<int, fs::path> folders_;
};

// One pack; what it wrote, or the error, said on out.
bool PackAndSay(const PackOptions& options, const PackProgressFn& progress, std::FILE* out) {
  try {
    const auto written = Pack(options, progress);
    if (written.empty()) {
      std::fprintf(out, "hatchway-pack: nothing changed\n");
      std::fflush(out);
      return false;
    }
    std::fprintf(out, "hatchway-pack: content version %s:", options.version.c_str());
    for (const auto& file : written) std::fprintf(out, " %s", file.c_str());
    std::fprintf(out, "\n");
    std::fflush(out);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(out, "hatchway-pack: error: %s\n", e.what());
    std::fflush(out);
    return false;
  }
}

}  // namespace

// Numbers are compared as numbers: for base 1.4, with manifests 1.4.2 and 1.4.10 present, the
// result is 1.4.11. With none, or no folder yet, it is 1.4.1.
std::string NextWatchVersion(const fs::path& out, const std::string& base) {
  const std::string prefix = "manifest_" + base + ".";
  long highest = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(out / "content" / "res", ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(".dat")) continue;
    // For manifest_1.4.dat the closing dot of prefix is the one of ".dat", so the length wraps
    // round and n becomes "dat", which the digit test rejects.
    const std::string n = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // Nine digits at most, so that stol and the increment fit even a 32-bit long.
    if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos) continue;
    highest = std::max(highest, std::stol(n));
  }
  return base + "." + std::to_string(highest + 1);
}

int WatchAndPack(PackOptions options, const std::atomic<bool>& stop, const PackProgressFn& progress, std::FILE* out) {
  options.contentNames = true;
  const std::string base = options.version;
  std::optional<TreeWatch> watch;
  try {
    watch.emplace(options.resources, options.layout);
  } catch (const PackError& e) {
    std::fprintf(stderr, "hatchway-pack: error: %s\n", e.what());
    return 1;
  }
  PackAndSay(options, progress, out);
  std::fprintf(out, "hatchway-pack: watching %s and %s\n", options.resources.c_str(), options.layout.c_str());
  std::fflush(out);
  while (!stop) {
    // The short timeout bounds how long a stop request waits while nothing changes.
    const std::set<std::string> changed = watch->Wait(std::chrono::milliseconds(200));
    if (changed.empty()) continue;
    for (const auto& path : changed) std::fprintf(out, "hatchway-pack: changed %s\n", path.c_str());
    std::fflush(out);
    // The same manifest as the version being served means the change changed nothing packed.
    options.unlessSameAs = options.version;
    options.version = NextWatchVersion(options.out, base);
    // Taking the old version back keeps unlessSameAs on a manifest that was written. If 1.4.1
    // fails, the next change is again compared with 1.4 and tries 1.4.1 once more.
    if (!PackAndSay(options, progress, out)) options.version = options.unlessSameAs;
  }
  return 0;
}

}  // namespace hatchway
