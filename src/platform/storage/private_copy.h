#pragma once
// A file's bytes as they were: read whole, or kept in a copy that nothing done to any path can
// change (the file moved, rewritten, or replaced by another download).
#include <cstdint>
#include <filesystem>
#include <vector>

namespace hatchway {

// The whole of a file; throws std::system_error naming it.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& file);

// An unnamed file in the same folder holding a copy of file, made in the kernel (a shared
// extent where the file system can), gone when this is destroyed. Throws std::system_error
// naming file where the file system has no unnamed files or no room for the copy.
class PrivateCopy {
 public:
  explicit PrivateCopy(const std::filesystem::path& file);
  ~PrivateCopy();
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;

  std::vector<std::uint8_t> Read() const;

 private:
  std::filesystem::path file_;
  int fd_ = -1;
};

}  // namespace hatchway
