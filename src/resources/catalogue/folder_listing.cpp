#include "resources/catalogue/folder_listing.h"

#include <time.h>

#include <condition_variable>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/parallel_for.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/folder_walk.h"
#include "platform/storage/paths.h"

namespace hatchway {
namespace fs = std::filesystem;

namespace {

// The folders still to read, shared by the threads of one listing.
class FolderQueue {
 public:
  // The next folder into relative; false once every folder is read or one has failed.
  bool Take(std::string& relative) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !pending_.empty() || reading_ == 0 || failure_; });
    if (pending_.empty() || failure_) return false;
    relative = std::move(pending_.back());
    pending_.pop_back();
    ++reading_;
    return true;
  }
  // The folder taken last by this thread is read; found are its subfolders.
  void Done(std::vector<std::string>& found) {
    {
      std::lock_guard lock(mutex_);
      for (auto& sub : found) pending_.push_back(std::move(sub));
      --reading_;
    }
    found.clear();
    changed_.notify_all();
  }
  void Fail(std::exception_ptr failure) {
    {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = failure;
      --reading_;
    }
    changed_.notify_all();
  }
  std::exception_ptr failure() const { return failure_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> pending_{std::string()};
  std::size_t reading_ = 0;
  std::exception_ptr failure_;
};

// Calls visit(thread, relative, found) once for every folder of the tree, from "" down, on
// threads numbered from 0 (the calling one); visit adds the subfolders to read next to found.
// Folders are read on several threads: a listing is mostly waiting on the kernel.
template <typename Visit>
void VisitFolders(std::size_t threads, Visit&& visit) {
  FolderQueue queue;
  auto run = [&](std::size_t thread) {
    std::string relative;
    std::vector<std::string> found;
    while (queue.Take(relative)) {
      try {
        visit(thread, relative, found);
      } catch (...) {
        queue.Fail(std::current_exception());
        return;
      }
      queue.Done(found);
    }
  };
  std::vector<std::jthread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run, t);
  run(0);
  helpers.clear();
  if (queue.failure()) std::rethrow_exception(queue.failure());
}

constexpr std::string_view kCacheFile = "listing";

FolderStamp StampOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_ino), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// The stamp of the folder at relative below root; false when it is not a folder (any more).
bool StampAt(int root, const std::string& relative, FolderStamp& stamp) {
  struct stat st;
  const int result =
      relative.empty() ? ::fstat(root, &st) : ::fstatat(root, relative.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  if (result != 0 || !S_ISDIR(st.st_mode)) return false;
  stamp = StampOf(st);
  return true;
}

// What one thread of a sized listing found.
struct Lane {
  struct Folder {
    std::string path;
    FolderStamp stamp;
    bool settled;
    std::size_t first;  // its files in Lane::files
    std::size_t count;
    std::vector<std::string> folders;
  };
  std::vector<ListedFile> files;
  TextArena text;
  std::vector<Folder> folders;
  std::size_t read = 0;
};

}  // namespace

std::vector<std::string> ListFilesRecursive(const fs::path& folder) {
  const storage_detail::Fd root = storage_detail::OpenRoot(folder);
  if (root.get() < 0) return {};
  const std::size_t threads = ParallelThreads();
  std::vector<std::vector<std::string>> lists(threads);
  VisitFolders(threads, [&](std::size_t thread, const std::string& relative, std::vector<std::string>& found) {
    storage_detail::ReadFolder(
        root.get(), folder, relative,
        [&](int, const std::string& prefix, const char* name) { lists[thread].push_back(Appended(prefix, name)); },
        [&](std::string sub) { found.push_back(std::move(sub)); });
  });
  std::vector<std::string> files = std::move(lists[0]);
  for (std::size_t t = 1; t < threads; ++t) {
    files.insert(files.end(), std::make_move_iterator(lists[t].begin()), std::make_move_iterator(lists[t].end()));
  }
  return files;
}

SizedListing ListFilesWithSizes(const fs::path& folder, std::string_view cacheName, std::chrono::nanoseconds settle) {
  SizedListing listing;
  const storage_detail::Fd root = storage_detail::OpenRoot(folder);
  if (root.get() < 0) return listing;
  const bool cached = !cacheName.empty();
  const fs::path cacheFile = cached ? folder / cacheName / kCacheFile : fs::path();
  if (cached) {
    listing.cache = ListingCache::Read(cacheFile);
    // Made before the folder is read, so that making it does not change the stamp just taken.
    ::mkdirat(root.get(), std::string(cacheName).c_str(), 0777);
    // What a writer killed while keeping the listing left (a small folder, never listed).
    try {
      RemoveStaleTempFiles(folder / cacheName);
    } catch (const std::exception& e) {
      listing.cacheError = e.what();
    }
  }
  // File times step by the kernel's clock tick, and by up to two seconds on FAT cards: a folder
  // changed less than settle before it was read may change again under the same stamp.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t settledBefore =
      std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec - static_cast<std::int64_t>(settle.count());
  const auto settled = [&](const FolderStamp& stamp) {
    return stamp.seconds * 1'000'000'000 + stamp.nanoseconds < settledBefore;
  };

  const std::size_t threads = ParallelThreads();
  std::vector<Lane> lanes(threads);
  // Most folders are taken from the cache as a rule: one thread's files then fit without growing.
  if (threads == 1) lanes[0].files.reserve(listing.cache.fileCount());
  VisitFolders(threads, [&](std::size_t thread, const std::string& relative, std::vector<std::string>& found) {
    Lane& lane = lanes[thread];
    Lane::Folder visited{relative, {}, false, lane.files.size(), 0, {}};
    const ListedFolder* kept = listing.cache.Find(relative);
    if (kept && kept->settled && StampAt(root.get(), relative, visited.stamp) && visited.stamp == kept->stamp) {
      lane.files.insert(lane.files.end(), kept->files.begin(), kept->files.end());
      for (std::string_view sub : kept->folders) found.emplace_back(sub);
      visited.settled = true;
    } else {
      const storage_detail::DirPtr dir = storage_detail::OpenFolder(root.get(), folder, relative);
      if (!dir) return;  // removed meanwhile
      // Taken before the entries, so that a change while they are read shows as a new stamp.
      struct stat st;
      if (::fstat(::dirfd(dir.get()), &st) != 0) {
        storage_detail::ThrowErrno(errno, "cannot read folder " + (folder / relative).string());
      }
      visited.stamp = StampOf(st);
      visited.settled = settled(visited.stamp);
      storage_detail::ReadEntries(
          dir.get(), folder, relative,
          [&](int dirFd, const std::string& prefix, const char* name) {
            struct stat file;
            if (::fstatat(dirFd, name, &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode)) return;
            lane.files.push_back({lane.text.Add(prefix, name), static_cast<std::uint64_t>(file.st_size)});
          },
          [&](std::string sub) {
            if (!cached || !relative.empty() || sub != cacheName) found.push_back(std::move(sub));
          });
      ++lane.read;
    }
    visited.count = lane.files.size() - visited.first;
    visited.folders = found;
    lane.folders.push_back(std::move(visited));
  });

  // One thread's files are the listing as they are; several threads' are joined.
  if (lanes.size() == 1) {
    listing.files = std::move(lanes[0].files);
  } else {
    std::size_t total = 0;
    for (const Lane& lane : lanes) total += lane.files.size();
    listing.files.reserve(total);
    for (const Lane& lane : lanes) listing.files.insert(listing.files.end(), lane.files.begin(), lane.files.end());
  }
  std::vector<ListedFolder> folders;
  std::size_t offset = 0;  // of the lane's files in the listing's
  for (Lane& lane : lanes) {
    listing.text.Take(std::move(lane.text));
    listing.foldersRead += lane.read;
    listing.foldersKept += lane.folders.size() - lane.read;
    for (const Lane::Folder& f : lane.folders) {
      ListedFolder& entry = folders.emplace_back();
      entry.path = f.path;
      entry.stamp = f.stamp;
      entry.settled = f.settled;
      entry.files = std::span(listing.files).subspan(offset + f.first, f.count);
      entry.folders.assign(f.folders.begin(), f.folders.end());
    }
    offset += lane.files.size();
  }
  if (cached && listing.foldersRead > 0) {
    try {
      ListingCache::Write(cacheFile, folders);
    } catch (const std::exception& e) {
      listing.cacheError = e.what();
    }
  }
  return listing;
}

}  // namespace hatchway
