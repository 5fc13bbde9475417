/*
 * Gives each test its own folder, removed with its contents on destruction, and can backdate
 * folders for code that looks at their age.
 */
#include "support/temp_dir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace hatchway::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hatchway-test-XXXXXX").string();
  // mkdtemp replaces the X characters in pattern itself, so pattern holds the real path
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::filesystem::path& rel, const std::string& text) const {
  auto file = path_ / rel;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

void AgeFolders(const std::filesystem::path& folder) {
  const std::time_t then = std::time(nullptr) - 3600;
  const timespec times[2] = {{then, 0}, {then, 0}};
  const auto age = [&](const std::filesystem::path& path) {
    // Sets access and modification times one hour back, on a link itself rather than its target.
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
      throw std::runtime_error("cannot set the time of " + path.string());
    }
  };
  age(folder);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Files keep their times; links to folders are skipped.
    if (entry.is_directory() && !entry.is_symlink()) age(entry.path());
  }
}

}  // namespace hatchway::test
