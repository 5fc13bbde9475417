#pragma once
// The files below a folder, listed on several threads (a catalogue's folder holds tens of
// thousands).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hatchway {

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
