#include "platform/storage/folder_listing.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/parallel_for.h"
#include "platform/storage/folder_walk.h"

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

}  // namespace

namespace {

// Every regular file below folder as made by entry(dirFd, prefix, name, out), which appends to
// out or leaves it (a file gone meanwhile).
template <typename Entry, typename MakeEntry>
std::vector<Entry> ListRegularFiles(const fs::path& folder, MakeEntry&& entry) {
  const storage_detail::Fd root = storage_detail::OpenRoot(folder);
  if (root.get() < 0) return {};
  // Folders are read on several threads: the listing is mostly waiting on the kernel, and a
  // catalogue's folder holds tens of thousands of files.
  const std::size_t threads = ParallelThreads();
  FolderQueue queue;
  std::vector<std::vector<Entry>> lists(threads);
  auto read = [&](std::vector<Entry>& files) {
    std::string relative;
    std::vector<std::string> found;
    while (queue.Take(relative)) {
      try {
        storage_detail::ReadFolder(
            root.get(), folder, relative,
            [&](int dirFd, const std::string& prefix, const char* name) { entry(dirFd, prefix, name, files); },
            [&](std::string sub) { found.push_back(std::move(sub)); });
      } catch (...) {
        queue.Fail(std::current_exception());
        return;
      }
      queue.Done(found);
    }
  };
  std::vector<std::jthread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(read, std::ref(lists[t]));
  read(lists[0]);
  helpers.clear();
  if (queue.failure()) std::rethrow_exception(queue.failure());
  std::vector<Entry> files = std::move(lists[0]);
  for (std::size_t t = 1; t < threads; ++t) {
    files.insert(files.end(), std::make_move_iterator(lists[t].begin()), std::make_move_iterator(lists[t].end()));
  }
  return files;
}

std::string RelativePath(const std::string& prefix, const char* name) {
  std::string path;
  path.reserve(prefix.size() + std::char_traits<char>::length(name));
  return path.append(prefix).append(name);
}

}  // namespace

std::vector<std::string> ListFilesRecursive(const fs::path& folder) {
  return ListRegularFiles<std::string>(folder, [](int, const std::string& prefix, const char* name, auto& out) {
    out.push_back(RelativePath(prefix, name));
  });
}

std::vector<ListedFile> ListFilesWithSizes(const fs::path& folder) {
  return ListRegularFiles<ListedFile>(folder, [](int dirFd, const std::string& prefix, const char* name, auto& out) {
    struct stat st;
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
    out.push_back({RelativePath(prefix, name), static_cast<std::uint64_t>(st.st_size)});
  });
}

}  // namespace hatchway
