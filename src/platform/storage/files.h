#pragma once
// File helpers for what the system downloads and stores.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hatchway {

// folder + "/" + relative, with "\" turned into "/". No "/" is added after an empty folder or
// one that already ends in a separator, nor before an empty relative. An absolute relative is
// appended like any other: check outside input with IsSafeRelativePath first.
std::string JoinPath(std::string_view folder, std::string_view relative);

// A relative path that stays inside its folder: not empty, not absolute, no "." or ".." part,
// no empty part, no "\" and no NUL.
bool IsSafeRelativePath(std::string_view path);

// Writes data to a temporary file beside target and renames it over target, so target is either
// the old file or the whole new one. Creates missing parent folders. The temporary file is
// ".<name>.<pid>.<16 hex digits>.part" (name cut short when long), fsynced before the rename;
// the folder is fsynced after it. On failure the temporary file is removed and
// std::system_error names target.
void WriteFileAtomic(const std::filesystem::path& target, std::span<const std::uint8_t> data);

// The same in steps, for data that arrives in pieces (a download): the temporary file is made
// at once, written piece by piece, and put in place by Commit. Until then target is untouched;
// destroying an uncommitted one removes its temporary file. Every step throws std::system_error
// naming target.
class AtomicFile {
 public:
  explicit AtomicFile(std::filesystem::path target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Every few MiB also starts the disk on what has come so far, so that a file written piece by
  // piece (a download as it arrives) is mostly on disk by the time Sync waits for it.
  void Write(std::span<const std::uint8_t> data);
  // Flushes the data to disk and closes the file; Commit does it when not done yet.
  void Sync();
  // Renames the file over target and syncs the folder. Without the folder sync a power cut may
  // undo the rename, but never leave a partial target: for files that can be fetched again.
  void Commit(bool syncFolder = true);
  const std::filesystem::path& target() const { return target_; }
  // The temporary file, which is the target once committed.
  const std::filesystem::path& path() const { return committed_ ? target_ : temp_; }

 private:
  [[noreturn]] void Fail(int error, const char* step) const;

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool committed_ = false;
  std::uint64_t written_ = 0;
  std::uint64_t writeBackFrom_ = 0;  // what lies before is on its way to the disk
};

// Removes the temporary files that WriteFileAtomic leaves when its process dies mid-write, in
// folder and below: only names of that pattern whose pid is no running process. Files of live
// processes, this one included, stay, so calling it while writes are in flight is safe (a
// reused pid only delays the removal to a later run). Returns how many it removed; a missing
// folder is none.
std::size_t RemoveStaleTempFiles(const std::filesystem::path& folder);

// Every regular file below folder, as paths relative to it with "/" separators, in no set
// order. Symbolic links below folder are neither listed nor followed (folder itself may be
// one). A missing folder gives an empty list; other errors throw std::system_error.
std::vector<std::string> ListFilesRecursive(const std::filesystem::path& folder);

struct ListedFile {
  std::string path;  // relative, as ListFilesRecursive gives it
  std::uint64_t size;
};
// The same with each file's size (a file removed while being listed is left out).
std::vector<ListedFile> ListFilesWithSizes(const std::filesystem::path& folder);

}  // namespace hatchway
