#pragma once
// Files that are either the old version or the whole new one, never a part: written beside the
// target and renamed over it, with the sweep of what a killed writer leaves behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace hatchway {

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
  // Resumable: the temporary file is partial (a path of the caller's, never taken for target),
  // continued at its end when keep is set and started empty otherwise, and left in place when
  // this goes uncommitted, so that a later one can continue it.
  AtomicFile(std::filesystem::path target, std::filesystem::path partial, bool keep);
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
  // A resumable one's bytes are of no use: its partial file goes with it.
  void Discard() { keepPartial_ = false; }

 private:
  [[noreturn]] void Fail(int error, const char* step) const;

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool committed_ = false;
  bool keepPartial_ = false;
  std::uint64_t written_ = 0;
  std::uint64_t writeBackFrom_ = 0;  // what lies before is on its way to the disk
};

// Removes the temporary files that WriteFileAtomic leaves when its process dies mid-write, in
// folder and below: only names of that pattern whose pid is no running process. Files of live
// processes, this one included, stay, so calling it while writes are in flight is safe (a
// reused pid only delays the removal to a later run). Returns how many it removed; a missing
// folder is none.
std::size_t RemoveStaleTempFiles(const std::filesystem::path& folder);

}  // namespace hatchway
