#pragma once
// Which bundle files were checked against their listed SHA-256, and how each file looked then.
// A file whose look changed since (another size, time, or file put in its place) is not trusted
// until it is hashed again; one that did not change is trusted without reading it.
//
// Kept in a journal, one line per check appended as it happens, so that a killed process loses
// at most its last line (a torn line is skipped):
//   <SHA-256> <size> <inode> <modification ns> <change ns> <bundle file name>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/sha256.h"

namespace hatchway {

struct FileStamp {
  std::uint64_t size = 0;
  std::uint64_t inode = 0;
  std::int64_t modified = 0;  // ns since 1970
  std::int64_t changed = 0;   // ns since 1970: set by the system on any change, never by hand
  bool operator==(const FileStamp&) const = default;
};

// Of a regular file (links are not followed); nothing when there is none.
std::optional<FileStamp> StampOf(const std::filesystem::path& file);

class VerifiedBundles {
 public:
  // Reads the journal at file; a missing or unreadable one is empty.
  void Open(std::filesystem::path file);
  void Clear();

  // The bundle's file, looking as stamp says, is the one checked with digest, unchanged since.
  bool Trusted(const std::string& name, const FileStamp& stamp, const Sha256Digest& digest) const;
  // Appends a check. Throws std::system_error.
  void Record(const std::string& name, const FileStamp& stamp, const Sha256Digest& digest);
  // Writes the journal anew with one line a bundle, when it holds many more lines than that.
  // Throws std::system_error.
  void Compact();

 private:
  struct Entry {
    FileStamp stamp;
    Sha256Digest digest;
  };
  std::filesystem::path file_;
  std::unordered_map<std::string, Entry> entries_;
  std::size_t lines_ = 0;
};

}  // namespace hatchway
