#pragma once
// What a listing of a folder tree found in each of its folders, kept in a file so that the next
// listing can take a folder that has not changed since from it, instead of reading the folder
// and asking for the size of every file in it (a stat costs microseconds, and a catalogue's
// folder holds tens of thousands of files).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hatchway {

struct ListedFile {
  std::string_view path;  // relative to the listed folder, with "/" separators
  std::uint64_t size;
};

// How a folder looked: the system sets a folder's modification time whenever an entry is added
// to it, removed from it or renamed in it, so an equal stamp means the same entries. A file
// rewritten in place leaves its folder's stamp as it was.
struct FolderStamp {
  std::uint64_t inode = 0;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  bool operator==(const FolderStamp&) const = default;
};

struct ListedFolder {
  std::string_view path;  // relative to the listed folder, "" for the folder itself
  FolderStamp stamp;
  // Changed long enough before it was read that a later change cannot share its stamp (file
  // times step by a clock tick, on some file systems by seconds); only such a folder is taken
  // from the cache later.
  bool settled = false;
  std::span<const ListedFile> files;
  std::vector<std::string_view> folders;  // paths of its sub-folders
};

class ListingCache {
 public:
  // The cache kept in file; empty when the file is missing, unreadable, damaged, cut short or of
  // another format: it is then only a listing made again.
  static ListingCache Read(const std::filesystem::path& file);
  // Puts folders into file atomically, making file's folder when it is missing. Throws
  // std::system_error.
  static void Write(const std::filesystem::path& file, std::span<const ListedFolder> folders);

  // The folder at path, or null.
  const ListedFolder* Find(std::string_view path) const;
  bool empty() const { return folders_.empty(); }
  std::size_t fileCount() const { return files_.size(); }

 private:
  std::unique_ptr<char[]> bytes_;  // what the views point into
  std::vector<ListedFile> files_;
  std::vector<ListedFolder> folders_;
  std::unordered_map<std::string_view, std::size_t> byPath_;
};

}  // namespace hatchway
