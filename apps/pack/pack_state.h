#pragma once
// What the last pack into an output folder was made from, so that the next one rebuilds only the
// bundles whose inputs changed. Kept in <out>/.pack-state (a hidden file: servers do not serve
// it); a missing or unreadable one only means that every bundle is built again, with the same
// bytes as before.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pack/zip_archive.h"

namespace hatchway {

class PackState {
 public:
  static constexpr const char* fileName = ".pack-state";

  explicit PackState(std::filesystem::path out);

  // SHA-256 (hex) of everything a bundle is made from: its entries' names and contents, in
  // order, and the key that signs its module, if any. Contents are hashed again only for files
  // whose size, time or inode changed since the last pack.
  std::string InputDigest(const std::vector<ZipEntry>& entries, const std::string& signingKeyDigest);

  // The recorded bundle file (relative to out) made from digest, when it is still there with
  // its recorded size: its size then; otherwise 0.
  std::uint64_t Kept(const std::string& relative, const std::string& digest) const;
  void Record(const std::string& relative, const std::string& digest, std::uint64_t size);

  // Writes the state when it changed; throws PackError.
  void Save() const;

 private:
  struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t mtime = 0;
    std::uint64_t inode = 0;
    std::string sha256;
  };
  struct Bundle {
    std::string digest;
    std::uint64_t size = 0;
  };
  const std::string& ContentDigest(const std::filesystem::path& file);

  std::filesystem::path out_;
  std::map<std::string, FileStamp> files_;
  std::map<std::string, Bundle> bundles_;
  std::set<std::string> used_;  // the files hashed or looked at by this pack
  bool changed_ = false;
};

// SHA-256 of bytes, in lower-case hex.
std::string Sha256Hex(const void* data, std::size_t size);
std::string Sha256HexOfFile(const std::filesystem::path& file);

}  // namespace hatchway
