#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.
#include <filesystem>
#include <string>

namespace hatchway::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }
  // Writes text to a file below the folder, creating its parent folders.
  std::filesystem::path Write(const std::filesystem::path& rel, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// Sets the modification time of folder and of every folder below it an hour back, as if they
// had last changed long ago.
void AgeFolders(const std::filesystem::path& folder);

}  // namespace hatchway::test
